# Installs Tilequill the freedesktop way: the program, its desktop entry, its icon in the hicolor
# theme, AppStream data, the MIME types of its files and the manual page. One reverse-DNS id names
# the desktop entry, the AppStream component, the MIME package and the icon, so that software
# centres and file managers can tie them together.
include(GNUInstallDirs)

set(TILEQUILL_APP_ID io.github.tilequill.Tilequill)
set(TILEQUILL_DATA ${PROJECT_SOURCE_DIR}/data)

install(TARGETS tilequill RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${TILEQUILL_DATA}/applications/${TILEQUILL_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size scalable 48x48 256x256)
  if(size STREQUAL "scalable")
    set(icon ${TILEQUILL_APP_ID}.svg)
  else()
    set(icon ${TILEQUILL_APP_ID}.png)
  endif()
  install(FILES ${TILEQUILL_DATA}/icons/hicolor/${size}/apps/${icon}
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}/apps)
endforeach()
install(FILES ${TILEQUILL_DATA}/metainfo/${TILEQUILL_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${TILEQUILL_DATA}/mime/packages/${TILEQUILL_APP_ID}.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
install(FILES ${TILEQUILL_DATA}/man/tilequill.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# File managers learn the new file types and which program opens them only from the caches these
# tools build. A staged install (DESTDIR, as packagers use) leaves that to the package's triggers.
install(CODE "set(TILEQUILL_DATADIR \"${CMAKE_INSTALL_DATADIR}\")")
install(CODE [[
  if(NOT IS_ABSOLUTE "${TILEQUILL_DATADIR}")
    set(TILEQUILL_DATADIR "${CMAKE_INSTALL_PREFIX}/${TILEQUILL_DATADIR}")
  endif()
  if("$ENV{DESTDIR}" STREQUAL "")
    find_program(TILEQUILL_UPDATE_MIME update-mime-database)
    find_program(TILEQUILL_UPDATE_DESKTOP update-desktop-database)
    if(TILEQUILL_UPDATE_MIME)
      execute_process(COMMAND ${TILEQUILL_UPDATE_MIME} "${TILEQUILL_DATADIR}/mime")
    endif()
    if(TILEQUILL_UPDATE_DESKTOP)
      execute_process(COMMAND ${TILEQUILL_UPDATE_DESKTOP} -q "${TILEQUILL_DATADIR}/applications")
    endif()
  endif()
]])

if(TILEQUILL_TESTS)
  add_test(NAME install_tree
    COMMAND ${PROJECT_SOURCE_DIR}/tests/install/check_install.sh
      ${CMAKE_BINARY_DIR} $<TARGET_FILE:tilequill>)
  set_tests_properties(install_tree PROPERTIES TIMEOUT 120 ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
endif()
