# cmake -DGROFF=<groff> -DPAGE=<page> -P check_manual.cmake
# Fails when groff reports anything while formatting the manual page.
execute_process(COMMAND "${GROFF}" -man -ww -z -Tutf8 "${PAGE}"
                RESULT_VARIABLE status ERROR_VARIABLE warnings)
if(NOT status EQUAL 0 OR NOT warnings STREQUAL "")
  message(FATAL_ERROR "groff on ${PAGE} (status ${status}):\n${warnings}")
endif()
