# trundlet_add_tool(<name> <source>...): one of the toolchain's programs
# (trundlet-run, trundlet-lsp, trundlet-format). It knows the project's
# version and warnings, and it is installed with its manual page,
# docs/<name>.1, unless trundlet is a part of another project
# (TRUNDLET_INSTALL off).
function(trundlet_add_tool name)
  add_executable(${name} ${ARGN})
  target_compile_definitions(${name} PRIVATE TRUNDLET_VERSION="${PROJECT_VERSION}")
  trundlet_warnings(${name})
  if(TRUNDLET_INSTALL)
    include(GNUInstallDirs)
    install(TARGETS ${name} RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
    install(FILES "${PROJECT_SOURCE_DIR}/docs/${name}.1" DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
  endif()
endfunction()
