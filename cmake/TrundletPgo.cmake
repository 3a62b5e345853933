# Profile-guided optimisation of the translator, with GCC, in two builds:
#   TRUNDLET_PGO_GENERATE=<dir>  trundlet writes a profile of its runs into <dir>;
#                                the target trundlet_pgo_train runs it on the
#                                benchmark's scripts
#   TRUNDLET_PGO_USE=<dir>       trundlet is compiled with the profile in <dir>
# The profile's files are named after the objects relative to the build
# folder, so that one build folder can train and another use the profile.
# Code that the training never ran is compiled as without a profile.
set(TRUNDLET_PGO_GENERATE "" CACHE PATH "Folder that an instrumented trundlet writes its profile into")
set(TRUNDLET_PGO_USE "" CACHE PATH "Folder of the profile that trundlet is compiled with")

# trundlet_pgo(<target>...): the targets take the flags of the build's PGO stage.
function(trundlet_pgo)
  if(TRUNDLET_PGO_GENERATE AND TRUNDLET_PGO_USE)
    message(FATAL_ERROR "TRUNDLET_PGO_GENERATE and TRUNDLET_PGO_USE are two builds, not one")
  endif()
  if(NOT TRUNDLET_PGO_GENERATE AND NOT TRUNDLET_PGO_USE)
    return()
  endif()
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    message(FATAL_ERROR "profile-guided optimisation is set up for GCC only")
  endif()
  set(prefix -fprofile-prefix-path=${PROJECT_BINARY_DIR})
  foreach(target IN LISTS ARGN)
    if(TRUNDLET_PGO_GENERATE)
      # One thread: the counters need no atomic updates.
      target_compile_options(${target} PRIVATE -fprofile-generate=${TRUNDLET_PGO_GENERATE}
                             -fprofile-update=single ${prefix})
      # Public: whatever links the library links the profile's runtime too.
      target_link_options(${target} PUBLIC -fprofile-generate=${TRUNDLET_PGO_GENERATE})
    else()
      # A source changed since the training keeps its profile's other functions.
      target_compile_options(${target} PRIVATE -fprofile-use=${TRUNDLET_PGO_USE}
                             -fprofile-partial-training -Wno-missing-profile
                             -Wno-error=coverage-mismatch ${prefix})
    endif()
  endforeach()
endfunction()

# trundlet_pgo_training(): in a generating build, the target that trains trundlet.
function(trundlet_pgo_training)
  if(NOT TRUNDLET_PGO_GENERATE)
    return()
  endif()
  add_executable(trundlet_training_scripts ${PROJECT_SOURCE_DIR}/bench/training_scripts.cpp
                                           ${PROJECT_SOURCE_DIR}/bench/scripts.cpp)
  target_compile_features(trundlet_training_scripts PRIVATE cxx_std_17)
  trundlet_warnings(trundlet_training_scripts)
  set(dir ${PROJECT_BINARY_DIR}/pgo-training)
  add_custom_target(trundlet_pgo_train
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${TRUNDLET_PGO_GENERATE} ${dir}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND trundlet_training_scripts ${dir}
    COMMAND ${CMAKE_COMMAND} -DTRUNDLET=$<TARGET_FILE:trundlet> -DDIR=${dir}
            -DEXAMPLES=${PROJECT_SOURCE_DIR}/examples -P ${PROJECT_SOURCE_DIR}/cmake/TrundletPgoTrain.cmake
    DEPENDS trundlet trundlet_training_scripts
    COMMENT "Training trundlet on the benchmark's scripts"
    VERBATIM)
endfunction()
