# cmake -DMODE=<mode> -DWORK=<dir> -DCONSUMER=<dir> -DTRUNDLET_BUILD=<dir>
#       -DTRUNDLET=<built trundlet> -DCONFIG=<config> -DGENERATOR=<generator>
#       [-DMAKE_PROGRAM=<path>] [-DCXX=<compiler>] [-DPLATFORM=<platform>]
#       [-DSANITIZE=ON] -P use_package.cmake
#
# Builds and runs the consumer project against trundlet as a package, all in
# <dir>, which is emptied first, and checks what the build log shows of the
# translator and what STRICT, SOURCES, INCLUDES and trundlet_translate() give.
# Modes:
#   installed           cmake --install into a prefix, found by CMAKE_PREFIX_PATH
#   build-tree          trundlet_DIR pointing at the trundlet build tree
#   cross-with-host     build tree, cross-compiling, TRUNDLET_HOST_EXECUTABLE set
#   cross-without-host  build tree, cross-compiling without it: configure must fail
#   subproject          trundlet's sources built as a part of the consumer
#                       (FetchContent); its install holds nothing of trundlet

# Runs a command that must succeed; leaves its output in run_output.
function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${what} failed (${status}):\n${out}")
  endif()
  set(run_output "${out}" PARENT_SCOPE)
endfunction()

# Sets <out_var> to <text> with the special characters of a regex escaped.
function(regex_quote out_var text)
  string(REGEX REPLACE "([][+.*()^$?|\\])" "\\\\\\1" quoted "${text}")
  set(${out_var} "${quoted}" PARENT_SCOPE)
endfunction()

# Fails unless <text> matches <regex>; <log> shows why.
function(expect_match text regex what log)
  if(NOT text MATCHES "${regex}")
    message(FATAL_ERROR "${what}: no match for ${regex} in\n${log}")
  endif()
endfunction()

# Runs the consumer's program <name>, which must end with 0 and print <expected>.
# Builds run in parallel: the subproject builds all of trundlet.
function(expect_program name expected)
  set(program "${WORK}/build/${name}")
  if(NOT EXISTS "${program}")
    set(program "${WORK}/build/${CONFIG}/${name}")  # multi-config generators
  endif()
  execute_process(COMMAND "${program}" RESULT_VARIABLE status OUTPUT_VARIABLE out)
  if(NOT status EQUAL 0 OR NOT out STREQUAL expected)
    message(FATAL_ERROR "${name} ended with ${status} and wrote \"${out}\"")
  endif()
endfunction()

function(check_installed prefix)
  # The programs besides the translator, where they are built.
  set(tool_pages "")
  set(tools "")
  if(TOOLS)
    set(tool_pages man1/trundlet-run.1 man1/trundlet-format.1)
    set(tools bin/trundlet-run bin/trundlet-format)
  endif()
  # A manual page may be installed compressed, as it is where gzip is found.
  foreach(page IN ITEMS man1/trundlet.1 man7/trundlet-language.7 ${tool_pages})
    if(NOT EXISTS "${prefix}/share/man/${page}" AND NOT EXISTS "${prefix}/share/man/${page}.gz")
      message(FATAL_ERROR "cmake --install did not install the manual page ${page}")
    endif()
  endforeach()
  foreach(file IN ITEMS bin/trundlet ${tools}
                        lib/cmake/trundlet/trundletConfig.cmake
                        lib/cmake/trundlet/trundletConfigVersion.cmake
                        lib/cmake/trundlet/trundletTargets.cmake
                        lib/cmake/trundlet/TrundletAddProgram.cmake
                        lib/cmake/trundlet/TrundletGeneratedFlags.cmake
                        include/trundlet/trundlet.h lib/libtrundlet.a lib/libtrundlet-core.a
                        share/doc/trundlet/language.md share/doc/trundlet/copyright
                        share/trundlet/editors/vscode/package.json
                        share/trundlet/editors/vscode/syntaxes/trundlet.tmLanguage.json
                        share/trundlet/editors/vim/syntax/trundlet.vim
                        share/trundlet/editors/vim/compiler/trundlet.vim
                        share/vim/vimfiles/ftdetect/trundlet.vim
                        share/nvim/site/ftplugin/trundlet.lua
                        share/bash-completion/completions/trundlet-run
                        share/zsh/vendor-completions/_trundlet)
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
# A library built under the sanitizers links their runtimes into the
# consumer's program that embeds it.
if(SANITIZE AND NOT MODE STREQUAL "subproject")
  list(APPEND configure "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined")
endif()

if(MODE STREQUAL "subproject")
  list(APPEND configure "-DTRUNDLET_SOURCE=${TRUNDLET_SOURCE}")
elseif(MODE STREQUAL "installed")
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
if(MODE STREQUAL "cross-without-host")
  list(APPEND configure "-DEXPECTED_TRUNDLET=NOTFOUND")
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
if(MODE STREQUAL "subproject")
  # The same, asking for the tools too: configured only, in a folder of its own.
  set(with_tools "")
  foreach(word IN LISTS configure)
    if(word STREQUAL "${WORK}/build")
      set(word "${WORK}/with tools")
    endif()
    list(APPEND with_tools "${word}")
  endforeach()
  run("configuring the consumer with the tools" ${with_tools} -DTRUNDLET_BUILD_TOOLS=ON
      -DEXPECT_TOOLS=ON)
endif()
run("building the consumer" "${CMAKE_COMMAND}" --build "${WORK}/build" ${config_option} --parallel 4)
set(log "${run_output}")
expect_program(greet "The answer is 42\n")
expect_program(into_target "The answer is 42\n")  # trundlet_translate(TARGET)
expect_program(by_variable "The answer is 42\n")  # TRUNDLET_EXECUTABLE
expect_program(loud "HELLO!\n")  # SOURCES and INCLUDES
expect_program(by_hand "The answer is 42\n")  # trundlet_translate(), into a new folder
expect_program(command "a command\n")  # a "#!" first line, STRICT
expect_program(embed "translated, 1 report, line 1 a comment, line 4 calls TWICE\n")  # trundlet::library

# The translator's reports reach the log as it writes them, naming the script
# by its absolute path; nothing in the log comes from the CMake module.
regex_quote(slips "${CONSUMER}/slips.trd")
expect_match("${log}" "(^|\n)${slips}:4: warning: invalid line: if 1=1\r?\n" "invalid line" "${log}")
expect_match("${log}" "(^|\n)${slips}:3:[0-9]+: warning: unknown escape character: %\r?\n"
             "unknown escape" "${log}")
string(FIND "${log}" "TrundletAddProgram" module_at)
if(NOT module_at EQUAL -1)
  message(FATAL_ERROR "the build log names the CMake module:\n${log}")
endif()

# The generated file carries #line directives that name the script by its
# path from the build folder, where the compiler runs.
file(READ "${WORK}/build/greet.cpp" greet_cpp)
file(REAL_PATH "${WORK}/build" real_build)
file(REAL_PATH "${CONSUMER}" real_consumer)
file(RELATIVE_PATH greet "${real_build}" "${real_consumer}/greet.trd")
regex_quote(greet "${greet}")
expect_match("${greet_cpp}" "(^|\n)#line [0-9]+ \"${greet}\"\n" "#line directives" "${greet_cpp}")

# With STRICT, the same reports are errors and fail the build.
execute_process(COMMAND "${CMAKE_COMMAND}" --build "${WORK}/build" --target strict_slips
                        ${config_option}
                RESULT_VARIABLE status OUTPUT_VARIABLE strict_log ERROR_VARIABLE strict_log)
if(status EQUAL 0)
  message(FATAL_ERROR "the STRICT program built despite its reports:\n${strict_log}")
endif()
expect_match("${strict_log}" "(^|\n)${slips}:4: error: invalid line: if 1=1\r?\n" "STRICT"
             "${strict_log}")

# The consumer's install holds what it installs, and, built as a part of it,
# nothing of trundlet's.
set(consumer_prefix "${WORK}/consumer prefix")
run("installing the consumer" "${CMAKE_COMMAND}" --install "${WORK}/build" ${config_option}
    --prefix "${consumer_prefix}")
file(GLOB_RECURSE installed RELATIVE "${consumer_prefix}" "${consumer_prefix}/*")
if(NOT installed STREQUAL "bin/greet")
  message(FATAL_ERROR "the consumer's install holds: ${installed}")
endif()
