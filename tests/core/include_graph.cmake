# cmake -DSOURCE=<the source tree> -P include_graph.cmake
#
# Reads the includes of the library (trundlet/, its public headers), of the
# programs' shared helpers (support/, where there is one) and of the
# programs (run/, lsp/, format/), and fails on a cycle among them, and on a
# program that includes anything of the library's but a public header.
cmake_minimum_required(VERSION 3.25)
set(folders trundlet trundlet/include/trundlet support run lsp format)
set(nodes "")
foreach(folder IN LISTS folders)
  file(GLOB files RELATIVE "${SOURCE}" "${SOURCE}/${folder}/*.h" "${SOURCE}/${folder}/*.cpp")
  list(APPEND nodes ${files})
endforeach()

set(misplaced "")
foreach(node IN LISTS nodes)
  get_filename_component(folder "${node}" DIRECTORY)
  file(STRINGS "${SOURCE}/${node}" lines REGEX "^#include [\"<]")
  set(edges "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^#include \"([^\"]+)\"")
      # Kept apart: the MATCHES below sets CMAKE_MATCH_1 again.
      set(included "${CMAKE_MATCH_1}")
      set(target "${folder}/${included}")
      # A program finds the shared helpers on its include path too.
      if(NOT target IN_LIST nodes AND NOT folder MATCHES "^trundlet")
        set(target "support/${included}")
      endif()
    elseif(line MATCHES "^#include <(trundlet/[^>]+)>")
      set(target "trundlet/include/${CMAKE_MATCH_1}")
    else()
      continue()
    endif()
    if(NOT target IN_LIST nodes)
      # Programs include their own folder's headers and the public ones only.
      if(NOT folder MATCHES "^trundlet")
        list(APPEND misplaced "${node}: ${line}")
      endif()
      continue()
    endif()
    list(APPEND edges "${target}")
  endforeach()
  set_property(GLOBAL PROPERTY "edges:${node}" "${edges}")
endforeach()
if(misplaced)
  message(FATAL_ERROR "includes outside the front door:\n${misplaced}")
endif()

# Depth first; a node on the path that is reached again closes a cycle.
function(visit node path)
  get_property(state GLOBAL PROPERTY "state:${node}")
  if(state STREQUAL "done")
    return()
  endif()
  if(state STREQUAL "open")
    message(FATAL_ERROR "an include cycle: ${path} -> ${node}")
  endif()
  set_property(GLOBAL PROPERTY "state:${node}" open)
  get_property(edges GLOBAL PROPERTY "edges:${node}")
  foreach(next IN LISTS edges)
    visit("${next}" "${path} -> ${node}")
  endforeach()
  set_property(GLOBAL PROPERTY "state:${node}" done)
endfunction()

foreach(node IN LISTS nodes)
  visit("${node}" "")
endforeach()
