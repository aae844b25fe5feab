# Run at install time (cmake/Install.cmake): writes the systemd unit and the settings file for
# the prefix being installed to. Settings live in /etc for the system prefix, else in PREFIX/etc.
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  set(PRAVEL_CONFIG_DIR /etc/pravel)
else()
  set(PRAVEL_CONFIG_DIR ${CMAKE_INSTALL_PREFIX}/etc/pravel)
endif()
set(PRAVEL_BIN_DIR ${CMAKE_INSTALL_PREFIX}/bin)
set(PRAVEL_DOC_DIR ${CMAKE_INSTALL_PREFIX}/share/pravel/appserver)
set(unit $ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/lib/systemd/system/pravel-appserver.service)
set(settings $ENV{DESTDIR}${PRAVEL_CONFIG_DIR}/appserver.conf)
message(STATUS "Installing: ${unit}")
configure_file(${PRAVEL_SOURCE_DIR}/packaging/pravel-appserver.service.in ${unit} @ONLY)
# An administrator's settings are kept (file(INSTALL) puts DESTDIR in front itself).
if(NOT EXISTS ${settings})
  message(STATUS "Installing: ${settings}")
  file(INSTALL ${PRAVEL_SOURCE_DIR}/packaging/appserver.conf DESTINATION ${PRAVEL_CONFIG_DIR}
       PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
else()
  message(STATUS "Up-to-date (kept): ${settings}")
endif()
