# The manual pages, installed where man finds them: trundlet(1), one page for
# each program built (trundlet-run(1), trundlet-format(1), trundlet-lsp(1)),
# and trundlet-language(7), made from docs/language.md in the build folder.
# Each is installed compressed with gzip where it is found, as Debian's
# policy asks (gzip -n, so that the bytes do not depend on when they were made).
if(NOT TRUNDLET_INSTALL)
  return()
endif()
include(GNUInstallDirs)
find_program(TRUNDLET_GZIP gzip)

set(_trundlet_man_dir "${PROJECT_BINARY_DIR}/man")
set(_trundlet_language_page "${_trundlet_man_dir}/trundlet-language.7")
add_custom_command(
  OUTPUT "${_trundlet_language_page}"
  COMMAND "${CMAKE_COMMAND}" "-DINPUT=${PROJECT_SOURCE_DIR}/docs/language.md"
          "-DOUTPUT=${_trundlet_language_page}" -DNAME=trundlet-language -DSECTION=7
          "-DSUMMARY=the trundlet script language"
          -P "${PROJECT_SOURCE_DIR}/cmake/TrundletManFromMarkdown.cmake"
  DEPENDS "${PROJECT_SOURCE_DIR}/docs/language.md"
          "${PROJECT_SOURCE_DIR}/cmake/TrundletManFromMarkdown.cmake"
  COMMENT "Writing the manual page trundlet-language(7)")

set(_trundlet_pages "${PROJECT_SOURCE_DIR}/docs/trundlet.1" "${_trundlet_language_page}")
foreach(tool IN ITEMS trundlet-run trundlet-format trundlet-lsp)
  if(TARGET ${tool})
    list(APPEND _trundlet_pages "${PROJECT_SOURCE_DIR}/docs/${tool}.1")
  endif()
endforeach()

set(_trundlet_installed_pages "")
foreach(page IN LISTS _trundlet_pages)
  get_filename_component(name "${page}" NAME)
  string(REGEX REPLACE ".*\\.([0-9])$" "\\1" section "${name}")
  set(installed "${page}")
  if(TRUNDLET_GZIP)
    set(installed "${_trundlet_man_dir}/${name}.gz")
    add_custom_command(OUTPUT "${installed}"
                       COMMAND "${TRUNDLET_GZIP}" -9 -n -c "${page}" > "${installed}"
                       DEPENDS "${page}" VERBATIM)
  endif()
  list(APPEND _trundlet_installed_pages "${installed}")
  install(FILES "${installed}" DESTINATION "${CMAKE_INSTALL_MANDIR}/man${section}")
endforeach()
add_custom_target(trundlet_man_pages ALL DEPENDS ${_trundlet_installed_pages})
