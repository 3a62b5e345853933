# Drives the project in rule_fixture/ through the life of a program built by
# trundlet_add_program(): first build, idle rebuild, changed script, rebuilt
# translator, failing translation, cross-build translator, output in the
# source tree. Paths hold spaces throughout.
#
# Run as: cmake -DRULE_FILE=... -DFIXTURE_DIR=... -DWORK_DIR=... -DGENERATOR=...
#               -DCXX_COMPILER=... -P add_program_rule_test.cmake

set(source "${WORK_DIR}/source dir")
set(build "${WORK_DIR}/build dir")
set(host_build "${WORK_DIR}/host build")
set(script "${source}/my script.trd")

# Ends the test with `what` and the output that shows it.
function(fail what output)
  message(FATAL_ERROR "${what}\n${output}")
endfunction()

# Configures `dir` from the fixture with the extra -D arguments given.
function(configure dir expect)
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -S "${source}" -B "${dir}" -G "${GENERATOR}"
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

# Checks that the translator has run `count` times for the program in `dir`.
function(expect_translations dir count)
  set(log "${dir}/program.cpp.log")
  set(runs 0)
  if(EXISTS "${log}")
    file(STRINGS "${log}" lines)
    list(LENGTH lines runs)
  endif()
  if(NOT runs EQUAL count)
    fail("${dir}: ${runs} translations, expected ${count}" "${build_output}")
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

# First build: translated once, warnings of the generated code are no errors,
# the translator's reports show, its echo does not.
configure("${build}" ok)
build("${build}" ok)
expect_translations("${build}" 1)
expect_program("${build}" "v1 first")
string(REGEX REPLACE "[ \n]+" " " reports "${build_output}")  # CMake wraps messages
if(NOT reports MATCHES "The following line is invalid: BAD")
  fail("the translator's report is missing from the build output" "${build_output}")
endif()
string(FIND "${build_output}" "\nfirst\n" echo_at)
if(NOT echo_at EQUAL -1)
  fail("the translator's echo reached the build output" "${build_output}")
endif()

# Nothing changed: nothing is done.
build("${build}" ok)
expect_translations("${build}" 1)
if(GENERATOR MATCHES "Ninja" AND NOT build_output MATCHES "no work to do")
  fail("the second build did work" "${build_output}")
endif()

# A changed script is translated again.
file(WRITE "${script}" "second\n")
build("${build}" ok)
expect_translations("${build}" 2)
expect_program("${build}" "v1 second")

# A rebuilt translator translates again, with its new behaviour.
file(READ "${source}/fake_translator.cpp" translator)
string(REPLACE "\"v1\"" "\"v2\"" translator "${translator}")
file(WRITE "${source}/fake_translator.cpp" "${translator}")
build("${build}" ok)
expect_translations("${build}" 3)
expect_program("${build}" "v2 second")

# A failing translation fails the build and leaves no generated file; the
# next build tries again.
file(WRITE "${script}" "FAIL\n")
build("${build}" fails)
if(EXISTS "${build}/program.cpp")
  fail("a failed translation left its output" "${build_output}")
endif()
file(WRITE "${script}" "third\n")
build("${build}" ok)
expect_program("${build}" "v2 third")

# Generated files stay out of the source tree.
file(GLOB_RECURSE stray "${source}/*.cpp")
list(REMOVE_ITEM stray "${source}/fake_translator.cpp")
if(stray)
  fail("generated files in the source tree: ${stray}" "")
endif()

# A translator given by path, as in a cross build: a newer translator file
# translates again.
configure("${host_build}" ok "-DTRUNDLET_HOST_EXECUTABLE=${build}/fake_translator")
build("${host_build}" ok)
expect_translations("${host_build}" 1)
expect_program("${host_build}" "v2 third")
build("${host_build}" ok)
expect_translations("${host_build}" 1)
file(TOUCH "${build}/fake_translator")
build("${host_build}" ok)
expect_translations("${host_build}" 2)

# Asking for the generated file in the source tree is refused.
configure("${WORK_DIR}/refused build" fails -DOUTPUT_IN_SOURCE=ON)
string(REGEX REPLACE "[ \n]+" " " refusal "${configure_output}")  # CMake wraps messages
if(NOT refusal MATCHES "is in the source tree; generated files belong in the build tree")
  fail("no clear refusal of an output in the source tree" "${configure_output}")
endif()
