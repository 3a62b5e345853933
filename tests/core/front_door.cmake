# cmake -DCXX=<compiler> -DINCLUDES=<dir>|<dir>... -DPUBLIC_DIR=<dir>
#       -DINTERNAL=<header;...> -DWORK=<dir> -P front_door.cmake
#
# Compiles, with the include paths that a program linking the library gets,
# a file that includes each public header (which must compile) and, for
# each of the library's own headers, one that includes it (which must not).
cmake_minimum_required(VERSION 3.25)
string(REPLACE "|" ";" includes "${INCLUDES}")
set(flags -std=c++17 -fsyntax-only)
foreach(dir IN LISTS includes)
  if(dir)
    list(APPEND flags "-I${dir}")
  endif()
endforeach()
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

file(GLOB public RELATIVE "${PUBLIC_DIR}" "${PUBLIC_DIR}/trundlet/*.h")
set(all "")
foreach(header IN LISTS public)
  string(APPEND all "#include <${header}>\n")
endforeach()
file(WRITE "${WORK}/public.cpp" "${all}int main() { return trundlet::translateBytes(\"\").cpp.empty(); }\n")
execute_process(COMMAND "${CXX}" ${flags} "${WORK}/public.cpp" RESULT_VARIABLE status
                ERROR_VARIABLE error)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the public headers do not compile for a program:\n${error}")
endif()

set(seen "")
foreach(header IN LISTS INTERNAL)
  foreach(form IN ITEMS "\"${header}\"" "<${header}>" "<trundlet/${header}>")
    file(WRITE "${WORK}/probe.cpp" "#include ${form}\n")
    execute_process(COMMAND "${CXX}" ${flags} "${WORK}/probe.cpp" RESULT_VARIABLE status
                    ERROR_VARIABLE error)
    if(status EQUAL 0)
      list(APPEND seen "${form}")
    endif()
  endforeach()
endforeach()
if(seen)
  message(FATAL_ERROR "a program can include the library's own headers: ${seen}")
endif()
