# trundlet_link_runtime(<target> <linkage>): how a program links the C and C++
# runtimes. A run of trundlet on a short script is mostly the start of the
# process, and loading shared libraries is most of that start.
#   static          fully static (-static) where the toolchain can link it,
#                   else the C++ runtime alone static
#   static-runtime  the C++ runtime (libstdc++, libgcc) static, the C library shared
#   shared          everything shared, as the toolchain does by default
include(CheckCXXSourceCompiles)

function(trundlet_link_runtime target linkage)
  if(linkage STREQUAL "shared" OR NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    return()
  endif()
  if(linkage STREQUAL "static")
    set(CMAKE_REQUIRED_LINK_OPTIONS -static)
    check_cxx_source_compiles("#include <string>\nint main(int c, char**) { return int(std::to_string(c).size()); }"
                              TRUNDLET_CAN_LINK_STATIC)
    unset(CMAKE_REQUIRED_LINK_OPTIONS)
    if(TRUNDLET_CAN_LINK_STATIC)
      target_link_options(${target} PRIVATE -static)
      return()
    endif()
  elseif(NOT linkage STREQUAL "static-runtime")
    message(FATAL_ERROR "TRUNDLET_LINKAGE is static, static-runtime or shared, not '${linkage}'")
  endif()
  target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
endfunction()
