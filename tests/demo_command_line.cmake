# cmake -P script: the demo refuses bad command lines with status 2, saying
# what is wrong and then how to call it, on stderr only; a --library that
# cannot be loaded, or that has no tables, ends it with status 1 and the
# reason on stderr; --help prints the usage on stdout. DEMO is the demo
# program.
function(expect_refusal message)
  execute_process(COMMAND ${DEMO} ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 2)
    message(FATAL_ERROR "demo ${ARGN}: status ${status}, expected 2")
  endif()
  if(NOT out STREQUAL "")
    message(FATAL_ERROR "demo ${ARGN}: printed on stdout:\n${out}")
  endif()
  string(FIND "${err}" "${message}" at)
  string(FIND "${err}" "usage:" usage)
  if(NOT at EQUAL 0 OR usage LESS 0)
    message(FATAL_ERROR "demo ${ARGN}: expected '${message}' first, then the usage, on stderr; got:\n${err}")
  endif()
endfunction()

expect_refusal("option --library needs a value" --library)
expect_refusal("option --build needs a value" --no-throughput --build)
expect_refusal("unknown build 'SSE5'" --build SSE5)
expect_refusal("unknown argument '--fast'" --fast)

# The library given cannot serve: status 1, "error: <reason>" on stderr.
# libc.so.6 loads (by its soname) but has none of the tables.
function(expect_unusable_library library reason)
  execute_process(COMMAND ${DEMO} --no-throughput --library ${library}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(FIND "${err}" "error: ${reason}" at)
  if(NOT status EQUAL 1 OR NOT at EQUAL 0)
    message(FATAL_ERROR "demo --library ${library}: status ${status}, expected 1 and 'error: ${reason}' on stderr; "
      "got:\n${err}")
  endif()
endfunction()

expect_unusable_library(/nonexistent/libunorm8_rgx.so "cannot load /nonexistent/libunorm8_rgx.so")
expect_unusable_library(libc.so.6 "libc.so.6 has no table __FunctionTable")

execute_process(COMMAND ${DEMO} --help RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(FIND "${out}" "usage:" usage)
if(NOT status EQUAL 0 OR NOT usage EQUAL 0 OR NOT err STREQUAL "")
  message(FATAL_ERROR "demo --help: status ${status}, stdout:\n${out}\nstderr:\n${err}")
endif()
