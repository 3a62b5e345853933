# Building programs from trundlet scripts.
#
# trundlet_add_program(<name> <script> [OUTPUT <file>] [STRICT]
#                      [NO_LINE_DIRECTIVES] [EXCLUDE_FROM_ALL]
#                      [SOURCES <file>...] [INCLUDES <header>...])
#
# Makes the executable target <name> from a trundlet script: the build
# translates <script> into one C++ file and compiles that file.
#
#   <script>            the script; a relative path is taken from the current
#                       source directory.
#   OUTPUT <file>       where the generated C++ goes, by default <name>.cpp; a
#                       relative path is taken from the current binary
#                       directory. It must lie in the build tree; missing
#                       folders are made.
#   STRICT              a line the translator reports fails the build, and the
#                       generated file is left as it was.
#   NO_LINE_DIRECTIVES  no #line directives in the generated file, so compiler
#                       messages and the debugger name the generated C++ rather
#                       than the script's lines.
#   EXCLUDE_FROM_ALL    passed on to add_executable.
#   SOURCES <file>...   hand-written C++ compiled into the same program; relative
#                       paths are taken from the current source directory. One
#                       at the place of the generated file, as <name>.cpp beside
#                       the default OUTPUT <name>.cpp, is refused: the two would
#                       compile to the same object file.
#   INCLUDES <header>...
#                       headers the generated file sees before its first line,
#                       in this order, through the compiler's forced include
#                       (-include); relative paths are taken from the
#                       current source directory. This is how a script calls
#                       functions of SOURCES: with a header that declares
#                       `std::string SHOUT(std::string)`, the script line
#                       `F_SHOUT x` compiles. The headers reach the generated
#                       file only, not SOURCES, which include what they need.
#
# The #line directives name the script by its path from the folder the
# compiler runs in (the top build folder under Ninja, the current one under
# the Makefile generators), where the script lies in the source or the build
# tree: compiler messages and the debugger find it from there, and the
# generated file is the same in every checkout whose build folder sits at the
# same place in it, so that a compile cache shared between checkouts and users
# hits. Under other generators, and for a script outside both trees, they
# name its absolute path. Compiles and links are separate steps, and the
# generated file holds no time or folder of this build, so a compiler
# launcher (CMAKE_CXX_COMPILER_LAUNCHER: ccache, distcc, icecc, sccache)
# caches or spreads the programs' compiles as any others.
#
# The generated file is compiled with the flags of TrundletGeneratedFlags.cmake
# (GCC and Clang; nothing for other compilers): C++17, signed arithmetic that
# wraps (-fwrapv), and no warning for the statement "0;" that follows each call
# expression (-Wno-unused-value). The target's warnings never count as
# errors, whatever the project sets: its code is mostly the script's, not the
# project's. It gets the properties TRUNDLET_SCRIPT and
# TRUNDLET_GENERATED_SOURCE, the absolute paths of the script and of the
# generated file.
#
# trundlet_translate(<script> {TARGET <target> | OUTPUT_VARIABLE <var>}
#                    [OUTPUT <file>] [STRICT] [NO_LINE_DIRECTIVES])
#
# Only adds the translation, for a target made by hand. TARGET adds the
# generated file to <target>, which must be made in the current directory;
# OUTPUT_VARIABLE sets <var> to its absolute path, which any target of the
# current directory can list as a source. Both may be given. OUTPUT, by
# default the script's file name with .cpp in place of its extension, and the
# other options are as above; the generated file gets the same flags.
#
#   add_executable(game main_window.cpp)
#   trundlet_translate(game.trd TARGET game)
#
#   trundlet_translate(game.trd OUTPUT_VARIABLE game_cpp)
#   add_executable(game ${game_cpp} main_window.cpp)
#
# Either way the script is translated again whenever it or the translator
# changes, and only then. A translation that fails fails the build, and the
# next build tries again. The translator runs quietly: the build log shows only
# its reports, one line each, such as
#   /path/to/game.trd:12: warning: invalid line: if a=b
# with the script's absolute path, so that editors can jump to the line.
#
# The translator is the first of: the cache variable TRUNDLET_HOST_EXECUTABLE
# (for cross builds: an absolute path, or a bare name looked up on PATH; it
# must answer --version as trundlet does, which is checked when configuring),
# the executable target trundlet::trundlet (from find_package(trundlet) or the
# trundlet build itself), the executable target trundlet. A cross build can
# run only the first, so configuring one without it fails.

# A string, not a FILEPATH: CMake would make a bare name given with -D into
# a path under the folder cmake was started in.
set(TRUNDLET_HOST_EXECUTABLE "" CACHE STRING
    "trundlet program to translate scripts with: a path, or a name on PATH (empty: the trundlet target)")

# Sets <out_var> to the program that TRUNDLET_HOST_EXECUTABLE names, made
# absolute and checked to answer --version as trundlet does; stops the
# configuration with a message that says what is wrong otherwise. Each value
# is checked once.
function(_trundlet_host_program out_var)
  set(given "${TRUNDLET_HOST_EXECUTABLE}")
  get_property(checked GLOBAL PROPERTY _TRUNDLET_HOST_CHECKED)
  get_property(program GLOBAL PROPERTY _TRUNDLET_HOST_PROGRAM)
  if(checked STREQUAL given)
    set(${out_var} "${program}" PARENT_SCOPE)
    return()
  endif()
  if(IS_ABSOLUTE "${given}")
    set(program "${given}")
  elseif(given MATCHES "/")
    message(FATAL_ERROR "trundlet: TRUNDLET_HOST_EXECUTABLE must be an absolute path or a "
                        "program name to look up on PATH: ${given}")
  else()
    unset(program)
    find_program(program NAMES "${given}" NO_CACHE NO_CMAKE_PATH NO_CMAKE_ENVIRONMENT_PATH
                 NO_CMAKE_SYSTEM_PATH NO_CMAKE_INSTALL_PREFIX)
    if(NOT program)
      message(FATAL_ERROR "trundlet: TRUNDLET_HOST_EXECUTABLE ${given} is not a program on PATH")
    endif()
  endif()
  if(NOT EXISTS "${program}" OR IS_DIRECTORY "${program}")
    message(FATAL_ERROR "trundlet: TRUNDLET_HOST_EXECUTABLE ${program} does not exist")
  endif()
  execute_process(COMMAND "${program}" --version RESULT_VARIABLE status OUTPUT_VARIABLE version
                  ERROR_QUIET TIMEOUT 30)
  if(NOT status EQUAL 0 OR NOT version MATCHES "^trundlet ")
    message(FATAL_ERROR "trundlet: TRUNDLET_HOST_EXECUTABLE ${program} does not answer "
                        "--version as trundlet does (status ${status})")
  endif()
  set_property(GLOBAL PROPERTY _TRUNDLET_HOST_CHECKED "${given}")
  set_property(GLOBAL PROPERTY _TRUNDLET_HOST_PROGRAM "${program}")
  set(${out_var} "${program}" PARENT_SCOPE)
endfunction()

# Sets <out_command> to the translator to run and <out_depends> to what the
# translation must wait for and be redone after: the target and its file.
function(_trundlet_translator out_command out_depends)
  if(TRUNDLET_HOST_EXECUTABLE)
    _trundlet_host_program(program)
    set(${out_command} "${program}" PARENT_SCOPE)
    set(${out_depends} "${program}" PARENT_SCOPE)
    return()
  endif()
  # A cross build's trundlet target runs on the target system, not here.
  if(CMAKE_CROSSCOMPILING)
    message(FATAL_ERROR
      "trundlet: cross-compiling, and the trundlet target is built for the target system, "
      "so it cannot translate scripts on this machine. Set the cache variable "
      "TRUNDLET_HOST_EXECUTABLE to the path of a trundlet built for this machine.")
  endif()
  if(TARGET trundlet::trundlet)
    set(target trundlet::trundlet)
  elseif(TARGET trundlet)
    set(target trundlet)
  else()
    message(FATAL_ERROR "trundlet: no translator; call find_package(trundlet) "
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

# Sets <out_var> to the name that the #line directives give <script> (an
# absolute path): its path from the folder its compile runs in, when it lies
# in the source or the build tree and the generator's compile folder is
# known; else the absolute path. A cache that reads the files named by the
# directives, as ccache's direct mode does, finds the script by that name.
function(_trundlet_line_name out_var script)
  set(${out_var} "${script}" PARENT_SCOPE)
  if(CMAKE_GENERATOR MATCHES "^Ninja")
    set(compile_dir "${CMAKE_BINARY_DIR}")
  elseif(CMAKE_GENERATOR MATCHES "Makefiles$")
    set(compile_dir "${CMAKE_CURRENT_BINARY_DIR}")
  else()
    return()
  endif()
  # Real folders on both sides, so that each ".." of the name climbs out of
  # the folder that the system resolves, whatever links the paths go through.
  file(REAL_PATH "${compile_dir}" compile_dir)
  get_filename_component(folder "${script}" DIRECTORY)
  get_filename_component(file_name "${script}" NAME)
  file(REAL_PATH "${folder}" folder)
  foreach(tree IN ITEMS "${CMAKE_SOURCE_DIR}" "${CMAKE_BINARY_DIR}")
    file(REAL_PATH "${tree}" tree)
    cmake_path(IS_PREFIX tree "${folder}" NORMALIZE inside)
    if(inside)
      file(RELATIVE_PATH name "${compile_dir}" "${folder}/${file_name}")
      set(${out_var} "${name}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()

# Compiles the generated <source> with the flags every build of generated C++
# uses, where the compiler is one that takes them.
function(_trundlet_generated_flags source)
  # Read where this file is, so that a caller in any directory gets them.
  include("${CMAKE_CURRENT_FUNCTION_LIST_DIR}/TrundletGeneratedFlags.cmake")
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    # Source options come after the target's and the project's, so that a
    # -Wall given there cannot bring the warning back.
    set_property(SOURCE "${source}" APPEND PROPERTY COMPILE_OPTIONS ${TRUNDLET_GENERATED_CXX_FLAGS})
  endif()
endfunction()

# Fails the configuration unless <target> can take the generated file: a
# target of the current directory, not imported or an alias.
function(_trundlet_check_target target)
  if(NOT TARGET "${target}")
    message(FATAL_ERROR "trundlet_translate: no target named ${target}")
  endif()
  get_target_property(aliased "${target}" ALIASED_TARGET)
  get_target_property(imported "${target}" IMPORTED)
  get_target_property(directory "${target}" SOURCE_DIR)
  if(aliased OR imported OR NOT directory STREQUAL CMAKE_CURRENT_SOURCE_DIR)
    message(FATAL_ERROR "trundlet_translate: TARGET ${target} must be a target made in this "
                        "directory (${CMAKE_CURRENT_SOURCE_DIR}), not an alias or an imported one")
  endif()
endfunction()

# Fails the configuration when <output> would land in the source tree.
function(_trundlet_check_output output)
  file(RELATIVE_PATH from_binary "${CMAKE_BINARY_DIR}" "${output}")
  foreach(tree IN ITEMS "${CMAKE_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
    file(RELATIVE_PATH from_source "${tree}" "${output}")
    if(NOT from_source MATCHES "^\\.\\./" AND from_binary MATCHES "^\\.\\./")
      message(FATAL_ERROR "trundlet: OUTPUT ${output} is in the source tree; "
                          "generated files belong in the build tree")
    endif()
  endforeach()
endfunction()

# Fails the configuration on arguments that <function> does not know, and on
# keywords given without their value.
function(_trundlet_check_arguments function)
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "${function}: unknown arguments ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(arg_KEYWORDS_MISSING_VALUES)
    message(FATAL_ERROR "${function}: no value after ${arg_KEYWORDS_MISSING_VALUES}")
  endif()
endfunction()

# Sets <out_var> to <paths>, each made absolute from <base>.
function(_trundlet_absolute out_var base)
  set(absolute "")
  foreach(path IN LISTS ARGN)
    get_filename_component(path "${path}" ABSOLUTE BASE_DIR "${base}")
    list(APPEND absolute "${path}")
  endforeach()
  set(${out_var} "${absolute}" PARENT_SCOPE)
endfunction()

function(trundlet_translate script)
  cmake_parse_arguments(PARSE_ARGV 1 arg "STRICT;NO_LINE_DIRECTIVES" "OUTPUT;OUTPUT_VARIABLE;TARGET"
                        "")
  _trundlet_check_arguments(trundlet_translate)
  if(NOT arg_OUTPUT_VARIABLE AND NOT arg_TARGET)
    message(FATAL_ERROR
      "trundlet_translate: TARGET <target> or OUTPUT_VARIABLE <variable> is required")
  endif()
  if(arg_TARGET)
    _trundlet_check_target("${arg_TARGET}")
  endif()
  get_filename_component(script "${script}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
  get_filename_component(script_name "${script}" NAME)
  if(NOT arg_OUTPUT)
    get_filename_component(arg_OUTPUT "${script}" NAME_WLE)
    string(APPEND arg_OUTPUT ".cpp")
  endif()
  get_filename_component(output "${arg_OUTPUT}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")
  get_filename_component(output_name "${output}" NAME)
  get_filename_component(output_dir "${output}" DIRECTORY)
  _trundlet_check_output("${output}")
  _trundlet_translator(translator translator_depends)

  # Quiet: the console carries only the reports, straight to the build log.
  set(options --quiet)
  if(arg_STRICT)
    list(APPEND options --strict)
  endif()
  if(NOT arg_NO_LINE_DIRECTIVES)
    _trundlet_line_name(line_name "${script}")
    if(line_name STREQUAL script)
      list(APPEND options --line-directives)
    else()
      list(APPEND options "--line-directives=${line_name}")
    endif()
  endif()

  # The translator writes a file beside OUTPUT and renames it, so the folder
  # must be there first: Ninja makes it, the Makefile generators do not. For
  # them a command makes it, so a folder removed after configuring comes back
  # too; Ninja is spared the command, a tenth of a rebuild served by a cache.
  set(make_folder "")
  if(NOT CMAKE_GENERATOR MATCHES "^Ninja")
    set(make_folder COMMAND "${CMAKE_COMMAND}" -E make_directory "${output_dir}")
  endif()
  add_custom_command(
    OUTPUT "${output}"
    ${make_folder}
    COMMAND "${translator}" ${options} -- "${script}" "${output}"
    DEPENDS "${script}" ${translator_depends}
    COMMENT "Translating ${script_name} into ${output_name}"
    VERBATIM)
  _trundlet_generated_flags("${output}")
  if(arg_TARGET)
    target_sources(${arg_TARGET} PRIVATE "${output}")
  endif()
  if(arg_OUTPUT_VARIABLE)
    set(${arg_OUTPUT_VARIABLE} "${output}" PARENT_SCOPE)
  endif()
endfunction()

# Makes <headers> the first lines the compiler sees in <source>.
function(_trundlet_force_includes source)
  foreach(header IN LISTS ARGN)
    # Joined to its option, each stays one argument that option de-duplication
    # cannot merge with another header's.
    set_property(SOURCE "${source}" APPEND PROPERTY COMPILE_OPTIONS "-include${header}")
  endforeach()
endfunction()

# Fails the configuration when a hand-written source of <name> lies at the
# same place in the source tree as <output> in the build tree: both would
# compile to the same object file of the target.
function(_trundlet_check_sources name output)
  file(RELATIVE_PATH generated "${CMAKE_CURRENT_BINARY_DIR}" "${output}")
  foreach(source IN LISTS ARGN)
    file(RELATIVE_PATH written "${CMAKE_CURRENT_SOURCE_DIR}" "${source}")
    if(written STREQUAL generated)
      message(FATAL_ERROR "trundlet_add_program: the generated file of ${name} and its source "
                          "${source} would share an object file; give the generated file "
                          "another name with OUTPUT")
    endif()
  endforeach()
endfunction()

function(trundlet_add_program name script)
  cmake_parse_arguments(PARSE_ARGV 2 arg "STRICT;NO_LINE_DIRECTIVES;EXCLUDE_FROM_ALL" "OUTPUT"
                        "SOURCES;INCLUDES")
  _trundlet_check_arguments(trundlet_add_program)
  if(NOT arg_OUTPUT)
    set(arg_OUTPUT "${name}.cpp")
  endif()
  set(translate_options "")
  foreach(option IN ITEMS STRICT NO_LINE_DIRECTIVES)
    if(arg_${option})
      list(APPEND translate_options ${option})
    endif()
  endforeach()
  _trundlet_absolute(sources "${CMAKE_CURRENT_SOURCE_DIR}" ${arg_SOURCES})
  _trundlet_absolute(includes "${CMAKE_CURRENT_SOURCE_DIR}" ${arg_INCLUDES})
  get_filename_component(output "${arg_OUTPUT}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_BINARY_DIR}")
  _trundlet_check_sources(${name} "${output}" ${sources})
  trundlet_translate("${script}" OUTPUT_VARIABLE output OUTPUT "${output}" ${translate_options})
  get_filename_component(script "${script}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")

  set(exclude "")
  if(arg_EXCLUDE_FROM_ALL)
    set(exclude EXCLUDE_FROM_ALL)
  endif()
  add_executable(${name} ${exclude} "${output}" ${sources})
  _trundlet_force_includes("${output}" ${includes})
  target_compile_features(${name} PRIVATE cxx_std_17)
  set_target_properties(${name} PROPERTIES
    COMPILE_WARNING_AS_ERROR OFF
    TRUNDLET_SCRIPT "${script}"
    TRUNDLET_GENERATED_SOURCE "${output}")
endfunction()
