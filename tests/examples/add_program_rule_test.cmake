# Drives the project in rule_fixture/ through the life of a program built by
# trundlet_add_program(), with a stand-in translator: first build, idle
# rebuild, changed script, rebuilt translator, failing translation,
# cross-build translator, the options (STRICT, NO_LINE_DIRECTIVES, SOURCES,
# INCLUDES, OUTPUT in a new folder, under the Makefile generator where there is
# one), output in the source tree and wrong arguments. Paths hold spaces
# throughout.
#
# Run as: cmake -DRULE_FILE=... -DFIXTURE_DIR=... -DWORK_DIR=... -DGENERATOR=...
#               -DCXX_COMPILER=... -P add_program_rule_test.cmake

set(source "${WORK_DIR}/source dir")
set(build "${WORK_DIR}/build dir")
set(host_build "${WORK_DIR}/host build")
set(options_build "${WORK_DIR}/options build")
set(script "${source}/my script.trd")

# Ends the test with `what` and the output that shows it.
function(fail what output)
  message(FATAL_ERROR "${what}\n${output}")
endfunction()

# Configures `dir` from the fixture with `generator` and the extra -D arguments
# given, in the environment configure_environment adds to; `expect` is ok or
# fails. Leaves the output in configure_output.
function(configure_with generator dir expect)
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -E env ${configure_environment}
            "${CMAKE_COMMAND}" -S "${source}" -B "${dir}" -G "${generator}"
            "-DCMAKE_CXX_COMPILER=${CXX_COMPILER}" -DCMAKE_BUILD_TYPE=Release
            -DCMAKE_COMPILE_WARNING_AS_ERROR=ON "-DTRUNDLET_RULE_FILE=${RULE_FILE}" ${ARGN}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(expect STREQUAL "ok" AND NOT status EQUAL 0)
    fail("configuring ${dir} failed" "${out}")
  elseif(expect STREQUAL "fails" AND status EQUAL 0)
    fail("configuring ${dir} should have failed" "${out}")
  endif()
  set(configure_output "${out}" PARENT_SCOPE)
endfunction()

function(configure dir expect)
  configure_with("${GENERATOR}" "${dir}" "${expect}" ${ARGN})
  set(configure_output "${configure_output}" PARENT_SCOPE)
endfunction()

# Builds `dir`; `expect` is ok or fails. Leaves the output in build_output.
function(build dir expect)
  execute_process(COMMAND "${CMAKE_COMMAND}" --build "${dir}"
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(expect STREQUAL "ok" AND NOT status EQUAL 0)
    fail("building ${dir} failed" "${out}")
  elseif(expect STREQUAL "fails" AND status EQUAL 0)
    fail("building ${dir} should have failed" "${out}")
  endif()
  set(build_output "${out}" PARENT_SCOPE)
endfunction()

# The translator's runs for the generated file `generated`, one line each:
# its arguments, each in brackets.
function(read_runs generated out_var)
  set(runs "")
  if(EXISTS "${generated}.log")
    file(STRINGS "${generated}.log" runs)
  endif()
  set(${out_var} "${runs}" PARENT_SCOPE)
endfunction()

# Checks that the translator has run `count` times for `generated`.
function(expect_translations generated count)
  read_runs("${generated}" runs)
  list(LENGTH runs number)
  if(NOT number EQUAL count)
    fail("${generated}: ${number} translations, expected ${count}" "${build_output}")
  endif()
endfunction()

# Checks the arguments of the last translation of `generated`.
function(expect_arguments generated expected)
  read_runs("${generated}" runs)
  list(POP_BACK runs last)
  if(NOT last STREQUAL expected)
    fail("the translator got\n  ${last}\nexpected\n  ${expected}" "${build_output}")
  endif()
endfunction()

# Checks that the build output holds `text` exactly, as one piece.
function(expect_in_build_output text)
  string(FIND "${build_output}" "${text}" at)
  if(at EQUAL -1)
    fail("the build output lacks '${text}'" "${build_output}")
  endif()
endfunction()

# Runs the program of `dir`: it must print `text` and end with status 0,
# which it does only when signed arithmetic wraps.
function(expect_program dir text)
  execute_process(COMMAND "${dir}/program" RESULT_VARIABLE status OUTPUT_VARIABLE out)
  if(NOT out STREQUAL "${text}\n" OR NOT status EQUAL 0)
    fail("${dir}/program printed '${out}' with status ${status}, expected '${text}' and 0" "")
  endif()
endfunction()

file(REMOVE_RECURSE "${WORK_DIR}")
file(COPY "${FIXTURE_DIR}/" DESTINATION "${source}")
file(WRITE "${script}" "first\nBAD\n")

# First build: translated once, quietly, the script and the output given as
# absolute paths, with #line directives that name the script by its path from
# the build folder, where the compiler runs: its messages name it so. Warnings
# of the generated code are no errors. The translator's report reaches the
# build output as it wrote it, with nothing of the module around it; its echo
# does not.
configure("${build}" ok)
build("${build}" ok)
expect_translations("${build}/program.cpp" 1)
expect_arguments("${build}/program.cpp" "[--quiet] [--line-directives=../source dir/my script.trd] \
[--] [${script}] [${build}/program.cpp]")
expect_program("${build}" "v1 first")
expect_in_build_output("\n${script}:2: warning: invalid line: BAD\n")
expect_in_build_output("\n../source dir/my script.trd:1:2: warning: #warning")
string(FIND "${build_output}" "TrundletAddProgram" module_at)
string(FIND "${build_output}" "\nfirst\n" echo_at)
if(NOT module_at EQUAL -1 OR NOT echo_at EQUAL -1)
  fail("the build output shows more than the translator's report" "${build_output}")
endif()

# Nothing changed: nothing is done.
build("${build}" ok)
expect_translations("${build}/program.cpp" 1)
if(GENERATOR MATCHES "Ninja" AND NOT build_output MATCHES "no work to do")
  fail("the second build did work" "${build_output}")
endif()

# A changed script is translated again.
file(WRITE "${script}" "second\n")
build("${build}" ok)
expect_translations("${build}/program.cpp" 2)
expect_program("${build}" "v1 second")

# A rebuilt translator translates again, with its new behaviour.
file(READ "${source}/fake_translator.cpp" translator)
string(REPLACE "\"v1\"" "\"v2\"" translator "${translator}")
file(WRITE "${source}/fake_translator.cpp" "${translator}")
build("${build}" ok)
expect_translations("${build}/program.cpp" 3)
expect_program("${build}" "v2 second")

# A failing translation fails the build, and so does the next one: the
# generated file of an earlier run does not count as up to date.
file(WRITE "${script}" "FAIL\n")
build("${build}" fails)
expect_in_build_output("trundlet: error: told to fail")
build("${build}" fails)
file(WRITE "${script}" "third\n")
build("${build}" ok)
expect_program("${build}" "v2 third")

# Generated files stay out of the source tree.
file(GLOB_RECURSE stray "${source}/*.cpp")
list(REMOVE_ITEM stray "${source}/fake_translator.cpp" "${source}/greet.cpp")
if(stray)
  fail("generated files in the source tree: ${stray}" "")
endif()

# A translator given by name, as in a cross build, is looked up on PATH when
# configuring: the build runs that file, and a newer one translates again.
set(configure_environment "PATH=${build}:$ENV{PATH}")
configure("${host_build}" ok "-DTRUNDLET_HOST_EXECUTABLE=fake_translator")
set(configure_environment "")
build("${host_build}" ok)
expect_translations("${host_build}/program.cpp" 1)
expect_program("${host_build}" "v2 third")
build("${host_build}" ok)
expect_translations("${host_build}/program.cpp" 1)
file(TOUCH "${build}/fake_translator")
build("${host_build}" ok)
expect_translations("${host_build}/program.cpp" 2)

# Every option at once, under the Makefile generator where there is one: it,
# unlike Ninja, makes no folder for an output. The script calls a function of
# the hand-written source through the forced include, which that source must
# not see (it stops with #error if it does).
find_program(make NAMES make gmake)
set(options_generator "${GENERATOR}")
if(make AND CMAKE_HOST_UNIX)
  set(options_generator "Unix Makefiles")
endif()
set(generated "${options_build}/gen/sub/program.cpp")
file(WRITE "${script}" "fourth\nCALL GREET\n")
configure_with("${options_generator}" "${options_build}" ok
  "-DPROGRAM_OPTIONS=OUTPUT\;gen/sub/program.cpp\;STRICT\;NO_LINE_DIRECTIVES\;SOURCES\;greet.cpp\;INCLUDES\;greet api.h")
build("${options_build}" ok)
expect_arguments("${generated}" "[--quiet] [--strict] [--] [${script}] [${generated}]")
expect_program("${options_build}" "v2 fourth\ngreeted")
# A removed output folder is made again by the build.
file(REMOVE_RECURSE "${options_build}/gen")
build("${options_build}" ok)
expect_translations("${generated}" 1)
# STRICT: a reported line fails the build.
file(WRITE "${script}" "fourth\nBAD\n")
build("${options_build}" fails)
expect_in_build_output("${script}:2: error: invalid line: BAD\n")

# Asking for the generated file in the source tree is refused.
configure("${WORK_DIR}/refused build" fails -DOUTPUT_IN_SOURCE=ON)
string(REGEX REPLACE "[ \n]+" " " refusal "${configure_output}")  # CMake wraps messages
if(NOT refusal MATCHES "is in the source tree; generated files belong in the build tree")
  fail("no clear refusal of an output in the source tree" "${configure_output}")
endif()

# Wrong arguments stop the configuration with a message that names them. The
# checks come before anything needs a project, so script mode shows them.
set(wrong_calls
  "trundlet_add_program(p s.trd OUTPT p.cpp)|trundlet_add_program: unknown arguments OUTPT"
  "trundlet_add_program(p s.trd SOURCES)|trundlet_add_program: no value after SOURCES"
  "trundlet_add_program(p s.trd SOURCES p.cpp)|would share an object file"
  "trundlet_add_program(p s.trd SOURCES sub/q.cpp OUTPUT sub/q.cpp)|would share an object file"
  "trundlet_translate(s.trd OUTPUT_VARIABLE v OUTPUT)|trundlet_translate: no value after OUTPUT"
  "trundlet_translate(s.trd STRICT)|trundlet_translate: TARGET <target> or OUTPUT_VARIABLE <variable> is required"
  "trundlet_translate(s.trd TARGET nothing)|trundlet_translate: no target named nothing"
  # The translator of a cross build is checked when configuring, not at the first build.
  "set(TRUNDLET_HOST_EXECUTABLE /no/such/trundlet)\ntrundlet_translate(s.trd OUTPUT_VARIABLE v)|TRUNDLET_HOST_EXECUTABLE /no/such/trundlet does not exist"
  "set(TRUNDLET_HOST_EXECUTABLE no-such-trundlet)\ntrundlet_translate(s.trd OUTPUT_VARIABLE v)|TRUNDLET_HOST_EXECUTABLE no-such-trundlet is not a program on PATH"
  "set(TRUNDLET_HOST_EXECUTABLE bin/trundlet)\ntrundlet_translate(s.trd OUTPUT_VARIABLE v)|must be an absolute path or a program name to look up on PATH: bin/trundlet"
  "set(TRUNDLET_HOST_EXECUTABLE \"${CMAKE_COMMAND}\")\ntrundlet_translate(s.trd OUTPUT_VARIABLE v)|does not answer --version as trundlet does")
foreach(case IN LISTS wrong_calls)
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 call)
  list(GET case 1 message)
  file(WRITE "${WORK_DIR}/wrong call.cmake" "include(\"${RULE_FILE}\")\n${call}\n")
  execute_process(COMMAND "${CMAKE_COMMAND}" -P "${WORK_DIR}/wrong call.cmake"
                  RESULT_VARIABLE status ERROR_VARIABLE out)
  string(REGEX REPLACE "[ \n]+" " " flat "${out}")  # CMake wraps messages
  string(FIND "${flat}" "${message}" at)
  if(status EQUAL 0 OR at EQUAL -1)
    fail("${call} should stop with '${message}' (status ${status})" "${out}")
  endif()
endforeach()
