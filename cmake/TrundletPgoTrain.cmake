# cmake -DTRUNDLET=<program> -DDIR=<folder> -DEXAMPLES=<folder> -P TrundletPgoTrain.cmake:
# runs an instrumented trundlet the ways a build and a user run it, on every
# script in DIR and EXAMPLES: on the build path (--quiet, with and without
# --line-directives) and with its console. Reports are expected; a run that
# fails outright stops the training.
file(GLOB scripts ${DIR}/*.trd ${EXAMPLES}/*.trd)
foreach(script IN LISTS scripts)
  get_filename_component(name ${script} NAME_WE)
  foreach(options "--quiet" "--quiet;--line-directives" "")
    execute_process(COMMAND ${TRUNDLET} ${options} ${script} ${DIR}/${name}.cpp
                    OUTPUT_QUIET ERROR_QUIET RESULT_VARIABLE status)
    if(NOT status EQUAL 0 AND NOT status EQUAL 1)
      message(FATAL_ERROR "trundlet ${options} ${script}: ${status}")
    endif()
  endforeach()
endforeach()
