# cmake -P script: slot-names refuses a slot it cannot print with status 2
# and one line on stderr, nothing on stdout: a slot past the table names the
# table with its build and its range, anything but digits is not a slot
# number. SLOT_NAMES is the tool.
function(expect_refusal message)
  execute_process(COMMAND ${SLOT_NAMES} ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 2 OR NOT out STREQUAL "" OR NOT err STREQUAL "slot-names: ${message}\n")
    message(FATAL_ERROR "slot-names ${ARGN}: status ${status}, expected 2; stdout:\n${out}\nstderr:\n${err}\n"
      "expected on stderr: slot-names: ${message}")
  endif()
endfunction()

expect_refusal("__FunctionTable_SSE3 has slots 0 to 1026" SSE3 plain 1027)
expect_refusal("__FunctionTableTransposed_AVX10 has slots 0 to 6154" AVX10 transposed 6155)
expect_refusal("__FunctionTableTransposed_SSE41 has slots 0 to 6154" SSE41 transposed 99999999999999999999999)
expect_refusal("'abc' is not a slot number" SSE41 transposed abc)
expect_refusal("'-1' is not a slot number" SSE3 plain -1)
expect_refusal("'12x' is not a slot number" SSE3 plain 12x)
