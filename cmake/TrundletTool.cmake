# trundlet_add_tool(<name> <source>...): one of the toolchain's programs
# (trundlet-run, trundlet-lsp, trundlet-format). It knows the project's
# version and warnings, and it is installed unless trundlet is a part of
# another project (TRUNDLET_INSTALL off); its manual page, docs/<name>.1,
# goes with it (TrundletManPages.cmake).
function(trundlet_add_tool name)
  add_executable(${name} ${ARGN})
  target_compile_definitions(${name} PRIVATE TRUNDLET_VERSION="${PROJECT_VERSION}")
  trundlet_warnings(${name})
  if(TRUNDLET_INSTALL)
    include(GNUInstallDirs)
    install(TARGETS ${name} RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
  endif()
endfunction()
