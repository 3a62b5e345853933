# cmake -DRUN=<command> -DSCRIPT=<fixture.script> -DBODY=<fixture.body> -P compare.cmake
#
# Runs the WebAssembly translator on a fixture script and compares the C++
# it writes after the prelude with the fixture's, which the native
# translator's tests hold it to.
cmake_minimum_required(VERSION 3.25)
string(REPLACE "|" ";" run "${RUN}")
execute_process(COMMAND ${run} INPUT_FILE "${SCRIPT}" RESULT_VARIABLE status
                OUTPUT_VARIABLE cpp ERROR_VARIABLE reports)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the WebAssembly translator failed on ${SCRIPT} (${status}):\n${reports}")
endif()
file(READ "${BODY}" expected)
if(NOT cpp STREQUAL expected)
  message(FATAL_ERROR "the WebAssembly translation of ${SCRIPT} differs:\n${cpp}\nexpected:\n${expected}")
endif()
