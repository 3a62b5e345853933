# trundlet_add_program(<name> <script> [OUTPUT <file>] [EXCLUDE_FROM_ALL])
#
# Makes the executable target <name> from a trundlet script: the build
# translates <script> into one C++ file and compiles that file.
#
#   <script>          the script; a relative path is taken from the current
#                     source directory.
#   OUTPUT <file>     where the generated C++ goes, by default <name>.cpp; a
#                     relative path is taken from the current binary directory.
#                     It must lie in the build tree.
#   EXCLUDE_FROM_ALL  passed on to add_executable.
#
# The script is translated again whenever it or the translator changes, and
# only then; a translation that fails fails the build and leaves no file. Lines
# the translator reports (invalid lines, unknown escapes) show as warnings. The
# generated code is the script's code, not the project's: it is compiled as
# C++17 with signed arithmetic that wraps (-fwrapv) and with warnings that never
# count as errors, whatever the project sets.
#
# The translator is the first of: the cache variable TRUNDLET_HOST_EXECUTABLE
# (an absolute path, for cross builds), the executable target
# trundlet::trundlet (from find_package(trundlet) or the trundlet build
# itself), the executable target trundlet. A cross build can run only the
# first, so configuring one without it fails.
#
# The target gets the properties TRUNDLET_SCRIPT and TRUNDLET_GENERATED_SOURCE,
# the absolute paths of the script and of the generated file.
#
# This file runs in two roles: included by a project it defines the function;
# run by the build with `cmake -P` it performs one translation (below).

if(CMAKE_SCRIPT_MODE_FILE AND DEFINED TRUNDLET_TRANSLATE_SCRIPT)
  # The translator echoes every script line; a build shows only what it reports.
  execute_process(
    COMMAND "${TRUNDLET_TRANSLATOR}" "${TRUNDLET_TRANSLATE_SCRIPT}" "${TRUNDLET_TRANSLATE_OUTPUT}"
    RESULT_VARIABLE status
    OUTPUT_VARIABLE console
    ERROR_VARIABLE console)
  if(NOT status EQUAL 0)
    file(REMOVE "${TRUNDLET_TRANSLATE_OUTPUT}")
    message(FATAL_ERROR
      "trundlet failed on ${TRUNDLET_TRANSLATE_SCRIPT} (status ${status}):\n${console}")
  endif()
  # Plain strings, not lists: the lines may hold ";" and brackets.
  set(rest "\n${console}")
  set(reports "")
  while(rest MATCHES "\n((The following line is invalid: |Unrecognized escape character: )[^\n]*)(.*)")
    string(APPEND reports "\n${CMAKE_MATCH_1}")
    set(rest "${CMAKE_MATCH_3}")
  endwhile()
  if(reports)
    message(WARNING "trundlet, in ${TRUNDLET_TRANSLATE_SCRIPT}:${reports}")
  endif()
  return()
endif()

set(TRUNDLET_HOST_EXECUTABLE "" CACHE FILEPATH
    "trundlet program to translate scripts with (empty: the trundlet target)")

# Sets <out_command> to the translator to run and <out_depends> to what the
# translation must wait for and be redone after: the target and its file.
function(_trundlet_translator out_command out_depends)
  if(TRUNDLET_HOST_EXECUTABLE)
    if(NOT IS_ABSOLUTE "${TRUNDLET_HOST_EXECUTABLE}")
      message(FATAL_ERROR
        "TRUNDLET_HOST_EXECUTABLE must be an absolute path: ${TRUNDLET_HOST_EXECUTABLE}")
    endif()
    set(${out_command} "${TRUNDLET_HOST_EXECUTABLE}" PARENT_SCOPE)
    set(${out_depends} "${TRUNDLET_HOST_EXECUTABLE}" PARENT_SCOPE)
    return()
  endif()
  # A cross build's trundlet target runs on the target system, not here.
  if(CMAKE_CROSSCOMPILING)
    message(FATAL_ERROR
      "trundlet_add_program: cross-compiling, and the trundlet target is built for the "
      "target system, so it cannot translate scripts on this machine. Set the cache variable "
      "TRUNDLET_HOST_EXECUTABLE to the path of a trundlet built for this machine.")
  endif()
  if(TARGET trundlet::trundlet)
    set(target trundlet::trundlet)
  elseif(TARGET trundlet)
    set(target trundlet)
  else()
    message(FATAL_ERROR "trundlet_add_program: no translator; call find_package(trundlet) "
                        "first or set TRUNDLET_HOST_EXECUTABLE")
  endif()
  # DEPENDS takes a real target name for the build-order dependency.
  get_target_property(aliased ${target} ALIASED_TARGET)
  if(aliased)
    set(target ${aliased})
  endif()
  set(${out_command} "$<TARGET_FILE:${target}>" PARENT_SCOPE)
  set(${out_depends} ${target} "$<TARGET_FILE:${target}>" PARENT_SCOPE)
endfunction()

# Fails the configuration when <output> would land in the source tree.
function(_trundlet_check_output output)
  file(RELATIVE_PATH from_binary "${CMAKE_BINARY_DIR}" "${output}")
  foreach(tree IN ITEMS "${CMAKE_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
    file(RELATIVE_PATH from_source "${tree}" "${output}")
    if(NOT from_source MATCHES "^\\.\\./" AND from_binary MATCHES "^\\.\\./")
      message(FATAL_ERROR "trundlet_add_program: OUTPUT ${output} is in the source tree; "
                          "generated files belong in the build tree")
    endif()
  endforeach()
endfunction()

function(trundlet_add_program name script)
  cmake_parse_arguments(PARSE_ARGV 2 arg "EXCLUDE_FROM_ALL" "OUTPUT" "")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "trundlet_add_program: unknown arguments ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT arg_OUTPUT)
    set(arg_OUTPUT "${name}.cpp")
  endif()
  get_filename_component(script "${script}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  get_filename_component(output "${arg_OUTPUT}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")
  _trundlet_check_output("${output}")
  _trundlet_translator(translator translator_depends)
  get_filename_component(script_name "${script}" NAME)
  get_filename_component(output_name "${output}" NAME)

  add_custom_command(
    OUTPUT "${output}"
    COMMAND "${CMAKE_COMMAND}" "-DTRUNDLET_TRANSLATOR=${translator}"
            "-DTRUNDLET_TRANSLATE_SCRIPT=${script}" "-DTRUNDLET_TRANSLATE_OUTPUT=${output}"
            -P "${CMAKE_CURRENT_FUNCTION_LIST_FILE}"
    DEPENDS "${script}" ${translator_depends} "${CMAKE_CURRENT_FUNCTION_LIST_FILE}"
    COMMENT "Translating ${script_name} into ${output_name}"
    VERBATIM)

  if(arg_EXCLUDE_FROM_ALL)
    add_executable(${name} EXCLUDE_FROM_ALL "${output}")
  else()
    add_executable(${name} "${output}")
  endif()
  target_compile_features(${name} PRIVATE cxx_std_17)
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang" AND NOT MSVC)
    target_compile_options(${name} PRIVATE -fwrapv)
  endif()
  set_target_properties(${name} PROPERTIES
    COMPILE_WARNING_AS_ERROR OFF
    TRUNDLET_SCRIPT "${script}"
    TRUNDLET_GENERATED_SOURCE "${output}")
endfunction()
