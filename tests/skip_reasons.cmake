# cmake -DSKIP_DIR=<dir> [-DCLEAR=ON] -P skip_reasons.cmake
#
# ctest runs this before the tests with CLEAR and after them without
# (CTestCustom.cmake): each test that skips leaves its reason in a file of
# SKIP_DIR (tests/support/skip_log.cpp, tests/skip_test.cmake), and after the
# run this prints them, since ctest names a skipped test but not why.
cmake_minimum_required(VERSION 3.25)
if(CLEAR)
  file(REMOVE_RECURSE "${SKIP_DIR}")
  file(MAKE_DIRECTORY "${SKIP_DIR}")
  return()
endif()
file(GLOB names RELATIVE "${SKIP_DIR}" "${SKIP_DIR}/*")
if(NOT names)
  return()
endif()
list(SORT names)
set(reasons "")
foreach(name IN LISTS names)
  file(READ "${SKIP_DIR}/${name}" reason)
  string(APPEND reasons "  ${reason}")
endforeach()
message("Why tests were skipped:\n${reasons}")
