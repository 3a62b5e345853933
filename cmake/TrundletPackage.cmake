# Installs trundlet with its documentation and a CMake package, and makes the
# same package usable from the build tree (trundlet_DIR=<build dir>).
#
# Installed layout, under the prefix:
#   bin/trundlet
#   include/trundlet/     the library's public headers
#   lib/libtrundlet.a, lib/libtrundlet-core.a
#                         the library (trundlet::library) and its core (trundlet::core)
#   lib/cmake/trundlet/   trundletConfig.cmake, trundletConfigVersion.cmake,
#                         trundletTargets.cmake (trundlet::trundlet, trundlet::library,
#                         trundlet::core),
#                         TrundletAddProgram.cmake, TrundletGeneratedFlags.cmake
#   share/man/man1/trundlet.1.gz, share/man/man7/trundlet-language.7.gz (and
#                         each program's page: TrundletManPages.cmake)
#   share/doc/trundlet/   language.md, copyright, changelog.gz
#
# A project that builds trundlet as a part of itself (add_subdirectory,
# FetchContent) gets none of this unless it sets TRUNDLET_INSTALL: its own
# install then holds only what it installs itself.
if(NOT TRUNDLET_INSTALL)
  return()
endif()

include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(TRUNDLET_INSTALL_CMAKEDIR "lib/cmake/trundlet" CACHE STRING
    "Where the trundlet CMake package is installed, relative to the prefix")

install(TARGETS trundlet trundlet_lib trundlet_core EXPORT trundletTargets
        RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}"
        ARCHIVE DESTINATION "${CMAKE_INSTALL_LIBDIR}")
install(DIRECTORY "${PROJECT_SOURCE_DIR}/trundlet/include/trundlet"
        DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}")
install(EXPORT trundletTargets NAMESPACE trundlet:: DESTINATION "${TRUNDLET_INSTALL_CMAKEDIR}")
install(FILES "${PROJECT_SOURCE_DIR}/docs/language.md" DESTINATION "${CMAKE_INSTALL_DOCDIR}")
# What a package must say of itself: the copyright and the changes, the
# latter compressed as Debian's policy asks.
install(FILES "${PROJECT_SOURCE_DIR}/cmake/package/copyright" DESTINATION "${CMAKE_INSTALL_DOCDIR}")
find_program(TRUNDLET_GZIP gzip)
if(TRUNDLET_GZIP)
  add_custom_command(OUTPUT "${PROJECT_BINARY_DIR}/changelog.gz"
    COMMAND "${TRUNDLET_GZIP}" -9 -n -c "${PROJECT_SOURCE_DIR}/cmake/package/changelog"
            > "${PROJECT_BINARY_DIR}/changelog.gz"
    DEPENDS "${PROJECT_SOURCE_DIR}/cmake/package/changelog" VERBATIM)
  add_custom_target(trundlet_changelog ALL DEPENDS "${PROJECT_BINARY_DIR}/changelog.gz")
  install(FILES "${PROJECT_BINARY_DIR}/changelog.gz" DESTINATION "${CMAKE_INSTALL_DOCDIR}")
else()
  install(FILES "${PROJECT_SOURCE_DIR}/cmake/package/changelog" DESTINATION "${CMAKE_INSTALL_DOCDIR}")
endif()
# trundlet is linked static on purpose, for its start-up: Debian's check is
# told so where it looks.
install(FILES "${PROJECT_SOURCE_DIR}/cmake/package/lintian-overrides"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/lintian/overrides" RENAME trundlet)

# The version file: any 0.1.x satisfies a request for 0.1. The package holds
# static libraries now, so a consumer of another pointer size is refused.
write_basic_package_version_file("${PROJECT_BINARY_DIR}/trundletConfigVersion.cmake"
  COMPATIBILITY SameMinorVersion)

# One config file for each home; both find their neighbours next to them.
set(_trundlet_package_dir "${PROJECT_BINARY_DIR}/package")
configure_package_config_file("${PROJECT_SOURCE_DIR}/cmake/trundletConfig.cmake.in"
  "${_trundlet_package_dir}/trundletConfig.cmake"
  INSTALL_DESTINATION "${TRUNDLET_INSTALL_CMAKEDIR}")
install(FILES "${_trundlet_package_dir}/trundletConfig.cmake"
              "${PROJECT_BINARY_DIR}/trundletConfigVersion.cmake"
              "${PROJECT_SOURCE_DIR}/cmake/TrundletAddProgram.cmake"
              "${PROJECT_SOURCE_DIR}/cmake/TrundletGeneratedFlags.cmake"
        DESTINATION "${TRUNDLET_INSTALL_CMAKEDIR}")

# The build tree as a package: its targets file names the built program.
configure_package_config_file("${PROJECT_SOURCE_DIR}/cmake/trundletConfig.cmake.in"
  "${PROJECT_BINARY_DIR}/trundletConfig.cmake"
  INSTALL_DESTINATION "${PROJECT_BINARY_DIR}" INSTALL_PREFIX "${PROJECT_BINARY_DIR}")
export(EXPORT trundletTargets NAMESPACE trundlet::
       FILE "${PROJECT_BINARY_DIR}/trundletTargets.cmake")
foreach(module IN ITEMS TrundletAddProgram TrundletGeneratedFlags)
  configure_file("${PROJECT_SOURCE_DIR}/cmake/${module}.cmake"
                 "${PROJECT_BINARY_DIR}/${module}.cmake" COPYONLY)
endforeach()
