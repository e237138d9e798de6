# cmake -P script, in two steps:
#   STEP=install  install the build tree into WORK_DIR/prefix and check the
#                 installed files;
#   STEP=consume  configure and build the consumers against that prefix (the
#                 loading one's host code is the README's snippet, the other
#                 links the library), then run them with only the installed
#                 library directory on the loader's path.
function(run_step what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${what} failed (${status}):\n${out}\n${err}")
  endif()
  message(STATUS "${what}: ok")
  set(step_output "${out}" PARENT_SCOPE)
endfunction()

set(prefix ${WORK_DIR}/prefix)

if(STEP STREQUAL "install")
  file(REMOVE_RECURSE ${WORK_DIR})
  run_step("install" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
  foreach(file IN ITEMS
      ${INCLUDEDIR}/unorm8_rgx/unorm8_rgx.h
      ${LIBDIR}/libunorm8_rgx.so
      ${LIBDIR}/${SONAME}
      ${LIBDIR}/cmake/unorm8_rgx/unorm8_rgxConfig.cmake
      ${LIBDIR}/cmake/unorm8_rgx/unorm8_rgxConfigVersion.cmake
      ${LIBDIR}/cmake/unorm8_rgx/unorm8_rgxTargets.cmake)
    if(NOT EXISTS ${prefix}/${file})
      message(FATAL_ERROR "the install left out ${file}")
    endif()
  endforeach()
elseif(STEP STREQUAL "consume")
  file(REMOVE_RECURSE ${WORK_DIR}/build)
  run_step("configure the consumer" ${CMAKE_COMMAND} -S ${CONSUMER_SOURCE} -B ${WORK_DIR}/build -G ${GENERATOR}
    -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_CXX_COMPILER=${CXX_COMPILER} -DCMAKE_CXX_FLAGS=${CXX_FLAGS}
    -DCMAKE_BUILD_TYPE=${BUILD_TYPE} -DUNORM8_RGX_README=${README})
  run_step("build the consumer" ${CMAKE_COMMAND} --build ${WORK_DIR}/build)
  run_step("run the consumer" ${CMAKE_COMMAND} -E env LD_LIBRARY_PATH=${prefix}/${LIBDIR}
    ${WORK_DIR}/build/unorm8_rgx_consumer)
  message(STATUS "${step_output}")
  run_step("run the linked consumer" ${CMAKE_COMMAND} -E env LD_LIBRARY_PATH=${prefix}/${LIBDIR}
    ${WORK_DIR}/build/unorm8_rgx_linked_consumer)
  message(STATUS "${step_output}")
else()
  message(FATAL_ERROR "STEP must be install or consume")
endif()
