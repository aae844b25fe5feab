# Install layout and Debian packages (docs/operations.md):
#   bin/                 pravel-appserver, pravel-menu
#   lib/pravel/          the module and the suite's libraries (found beside one another)
#   share/pravel/        help (doc/), the demo (demo/run-demo), the settings example
#   lib/systemd/system/  the service; /etc/pravel/appserver.conf its settings (PREFIX/etc below another prefix)
# Components: "appserver" (package pravel-appserver) and "client" (package pravel).
include(GNUInstallDirs)

set(PRAVEL_LIB_DIR lib/pravel)
set(PRAVEL_SHARE_DIR share/pravel)

# Installed programs find the project's libraries relative to themselves, never in the build.
set_target_properties(pravel-menu PROPERTIES INSTALL_RPATH "$ORIGIN/../${PRAVEL_LIB_DIR}")
get_property(suite_libraries GLOBAL PROPERTY PRAVEL_SUITE_LIBRARIES)
set(pravel_module_libraries KNmVelso ${suite_libraries})
set_target_properties(${pravel_module_libraries} PROPERTIES INSTALL_RPATH "$ORIGIN")

install(TARGETS pravel-appserver RUNTIME DESTINATION bin COMPONENT appserver)
install(TARGETS pravel-menu RUNTIME DESTINATION bin COMPONENT client)
install(TARGETS ${pravel_module_libraries} LIBRARY DESTINATION ${PRAVEL_LIB_DIR} NAMELINK_SKIP COMPONENT client)

install(FILES README.md DESTINATION ${PRAVEL_SHARE_DIR}/doc COMPONENT client)
install(DIRECTORY docs/ DESTINATION ${PRAVEL_SHARE_DIR}/doc COMPONENT client FILES_MATCHING PATTERN "*.md")
install(PROGRAMS scripts/run-demo DESTINATION ${PRAVEL_SHARE_DIR}/demo COMPONENT client)
# The help documents: the "Ayuda" entry opens them from the suite's Ayuda folder, where run-demo copies them.
install(DIRECTORY help/ DESTINATION ${PRAVEL_SHARE_DIR}/help COMPONENT client FILES_MATCHING PATTERN "*.html")
install(FILES docs/operations.md docs/server.md DESTINATION ${PRAVEL_SHARE_DIR}/appserver COMPONENT appserver)
install(FILES packaging/appserver.conf DESTINATION ${PRAVEL_SHARE_DIR}/appserver COMPONENT appserver)
install(FILES packaging/pravel-appserver.sysusers DESTINATION lib/sysusers.d RENAME pravel-appserver.conf COMPONENT appserver)

# The unit and the settings file name the prefix the install goes to (known only then:
# `cmake --install --prefix` or the package's /usr).
install(CODE "
  set(PRAVEL_SOURCE_DIR [[${CMAKE_SOURCE_DIR}]])
  include([[${CMAKE_SOURCE_DIR}/cmake/InstallService.cmake]])
" COMPONENT appserver)

# Packages: cpack -G DEB in the build folder (docs/operations.md).
set(CPACK_PACKAGE_NAME pravel)
set(CPACK_PACKAGE_VENDOR "Pravel")
set(CPACK_PACKAGE_CONTACT "Pravel <soporte@pravel.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Pravel HR suite: sworn asset declarations")
# Installed under DESTDIR with the prefix /usr itself, so that the unit names /usr/bin and /etc.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL appserver client)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_APPSERVER_PACKAGE_NAME pravel-appserver)
set(CPACK_DEBIAN_APPSERVER_PACKAGE_SUGGESTS "postgresql-client")
set(CPACK_DEBIAN_APPSERVER_PACKAGE_DEPENDS "adduser")
set(CPACK_DEBIAN_APPSERVER_PACKAGE_CONTROL_EXTRA
  "${CMAKE_SOURCE_DIR}/packaging/postinst;${CMAKE_SOURCE_DIR}/packaging/conffiles")
set(CPACK_DEBIAN_CLIENT_PACKAGE_NAME pravel)
# Qt's Spanish texts and the reports' fonts come in packages no library names.
set(CPACK_DEBIAN_CLIENT_PACKAGE_DEPENDS "qt6-translations-l10n, fonts-liberation2")
set(CPACK_COMPONENT_APPSERVER_DESCRIPTION "Pravel application server (SQLite or PostgreSQL), with its systemd service")
set(CPACK_COMPONENT_CLIENT_DESCRIPTION "Pravel host shell, the declarations module and the suite's libraries")
include(CPack)
