# cmake -P script: install the build tree into WORK_DIR/prefix, check the
# installed files, then configure, build and run the consumer against it.
function(run_step what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${what} failed (${status}):\n${out}\n${err}")
  endif()
  message(STATUS "${what}: ok")
  set(step_output "${out}" PARENT_SCOPE)
endfunction()

set(prefix ${WORK_DIR}/prefix)
file(REMOVE_RECURSE ${WORK_DIR})

run_step("install" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
foreach(file IN ITEMS
    ${INCLUDEDIR}/unorm8_rgx/unorm8_rgx.h
    ${LIBDIR}/libunorm8_rgx.so
    ${LIBDIR}/cmake/unorm8_rgx/unorm8_rgxConfig.cmake
    ${LIBDIR}/cmake/unorm8_rgx/unorm8_rgxConfigVersion.cmake
    ${LIBDIR}/cmake/unorm8_rgx/unorm8_rgxTargets.cmake)
  if(NOT EXISTS ${prefix}/${file})
    message(FATAL_ERROR "the install left out ${file}")
  endif()
endforeach()

run_step("configure the consumer" ${CMAKE_COMMAND} -S ${CONSUMER_SOURCE} -B ${WORK_DIR}/build -G ${GENERATOR}
  -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_CXX_COMPILER=${CXX_COMPILER} -DCMAKE_CXX_FLAGS=${CXX_FLAGS}
  -DCMAKE_BUILD_TYPE=${BUILD_TYPE})
run_step("build the consumer" ${CMAKE_COMMAND} --build ${WORK_DIR}/build)
run_step("run the consumer" ${WORK_DIR}/build/unorm8_rgx_consumer)
message(STATUS "${step_output}")
