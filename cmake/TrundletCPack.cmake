# Packages of the install tree: `cpack` in the build folder makes a Debian
# package (trundlet_VERSION_ARCH.deb, installed under /usr) and a .tar.gz of
# the same files. Whatever the install rules of the project's folders put in
# the install tree goes in: trundlet, trundlet-run and the other programs,
# the manual pages, the CMake package and the editor files.
set(CPACK_PACKAGE_NAME "trundlet")
set(CPACK_PACKAGE_VENDOR "trundlet")
# Who answers for the package: a placeholder in a domain that can never be
# real (RFC 2606) until the project has an address of its own.
set(TRUNDLET_PACKAGE_CONTACT "trundlet developers <trundlet@packages.invalid>" CACHE STRING
    "The package's maintainer, as Name <address>")
set(CPACK_PACKAGE_CONTACT "${TRUNDLET_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
# Lines of at most 80 characters, as Debian's description is shown.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "trundlet translates scripts of a small line-oriented language into C++\n"
  "console programs. trundlet-run runs a script in one command, compiled once\n"
  "and kept in a cache; trundlet-format indents scripts and trundlet-lsp serves\n"
  "editors. A CMake package builds programs from scripts in a project; Vim and\n"
  "Neovim know the scripts, and bash and zsh complete the commands.")
# The project has no home page: the package names none rather than a made-up one.
set(CPACK_RESOURCE_FILE_README "${PROJECT_SOURCE_DIR}/README.md")
set(CPACK_GENERATOR "DEB;TGZ")
set(CPACK_SOURCE_GENERATOR "")
set(CPACK_PACKAGE_DIRECTORY "${PROJECT_BINARY_DIR}/packages")
set(CPACK_STRIP_FILES ON)

# Debian: the shared libraries the programs link come from dpkg-shlibdeps
# where it is installed (dpkg-dev), else are named by hand. trundlet-run
# compiles what it runs, so it needs a C++ compiler; cmake is what the CMake
# package is for.
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "devel")
find_program(TRUNDLET_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(TRUNDLET_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "g++ | c++-compiler")
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1, g++ | c++-compiler")
  # The language server reads its messages with simdjson's shared library.
  if(TRUNDLET_BUILD_LSP)
    string(PREPEND CPACK_DEBIAN_PACKAGE_DEPENDS "libsimdjson14, ")
  endif()
endif()
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "cmake (>= 3.25), gdb")

# The archive holds the tree as installed, under one folder named after it.
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)

include(CPack)
