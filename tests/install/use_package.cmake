# cmake -DMODE=<mode> -DWORK=<dir> -DCONSUMER=<dir> -DTRUNDLET_BUILD=<dir>
#       -DTRUNDLET=<built trundlet> -DCONFIG=<config> -DGENERATOR=<generator>
#       [-DMAKE_PROGRAM=<path>] [-DCXX=<compiler>] [-DPLATFORM=<platform>]
#       -P use_package.cmake
#
# Builds and runs the consumer project against trundlet as a package, all in
# <dir>, which is emptied first. Modes:
#   installed           cmake --install into a prefix, found by CMAKE_PREFIX_PATH
#   build-tree          trundlet_DIR pointing at the trundlet build tree
#   cross-with-host     build tree, cross-compiling, TRUNDLET_HOST_EXECUTABLE set
#   cross-without-host  build tree, cross-compiling without it: configure must fail

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${what} failed (${status}):\n${out}")
  endif()
endfunction()

function(check_installed prefix)
  foreach(file IN ITEMS bin/trundlet lib/cmake/trundlet/trundletConfig.cmake
                        lib/cmake/trundlet/trundletConfigVersion.cmake
                        lib/cmake/trundlet/trundletTargets.cmake
                        lib/cmake/trundlet/TrundletAddProgram.cmake
                        share/man/man1/trundlet.1 share/doc/trundlet/language.md
                        share/trundlet/editors/vscode/package.json
                        share/trundlet/editors/vscode/syntaxes/trundlet.tmLanguage.json
                        share/trundlet/editors/vim/syntax/trundlet.vim)
    if(NOT EXISTS "${prefix}/${file}")
      message(FATAL_ERROR "cmake --install did not install ${file}")
    endif()
  endforeach()
endfunction()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(configure "${CMAKE_COMMAND}" -S "${CONSUMER}" -B "${WORK}/build" -G "${GENERATOR}"
    "-DCMAKE_BUILD_TYPE=${CONFIG}" -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF)
set(config_option "")
if(CONFIG)
  set(config_option --config "${CONFIG}")
endif()
if(PLATFORM)
  list(APPEND configure -A "${PLATFORM}")
endif()
if(MAKE_PROGRAM)
  list(APPEND configure "-DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM}")
endif()
if(CXX)
  list(APPEND configure "-DCMAKE_CXX_COMPILER=${CXX}")
endif()

if(MODE STREQUAL "installed")
  set(prefix "${WORK}/installed prefix")
  run("cmake --install" "${CMAKE_COMMAND}" --install "${TRUNDLET_BUILD}" ${config_option}
      --prefix "${prefix}")
  check_installed("${prefix}")
  list(APPEND configure "-DCMAKE_PREFIX_PATH=${prefix}" "-DEXPECTED_TRUNDLET=${prefix}/bin/trundlet")
else()
  list(APPEND configure "-Dtrundlet_DIR=${TRUNDLET_BUILD}" "-DEXPECTED_TRUNDLET=${TRUNDLET}")
endif()
if(MODE MATCHES "^cross-")
  # Naming the system by hand is what makes CMake treat the build as a cross build.
  list(APPEND configure "-DCMAKE_SYSTEM_NAME=${CMAKE_HOST_SYSTEM_NAME}")
endif()
if(MODE STREQUAL "cross-with-host")
  list(APPEND configure "-DTRUNDLET_HOST_EXECUTABLE=${TRUNDLET}")
endif()

if(MODE STREQUAL "cross-without-host")
  execute_process(COMMAND ${configure} RESULT_VARIABLE status OUTPUT_VARIABLE out
                  ERROR_VARIABLE out)
  string(REGEX REPLACE "[ \n]+" " " flat "${out}")
  if(status EQUAL 0 OR NOT flat MATCHES "cross-compiling.*Set the cache variable TRUNDLET_HOST_EXECUTABLE")
    message(FATAL_ERROR "configure should fail, naming TRUNDLET_HOST_EXECUTABLE (${status}):\n${out}")
  endif()
  return()
endif()

run("configuring the consumer" ${configure})
run("building the consumer" "${CMAKE_COMMAND}" --build "${WORK}/build" ${config_option})
set(program "${WORK}/build/greet")
if(NOT EXISTS "${program}")
  set(program "${WORK}/build/${CONFIG}/greet")  # multi-config generators
endif()
execute_process(COMMAND "${program}" RESULT_VARIABLE status OUTPUT_VARIABLE out)
if(NOT status EQUAL 0 OR NOT out STREQUAL "The answer is 42\n")
  message(FATAL_ERROR "greet ended with ${status} and wrote \"${out}\"")
endif()
