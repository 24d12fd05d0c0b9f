# Run by cmake --install: writes the windowed peer's desktop entry into
# PREFIX/share/applications with the installation's own paths (set by the
# install rules: QOR_DESKTOP_TEMPLATE, QOR_DESKTOP_EXAMPLES_DIR).
set(prefix "${CMAKE_INSTALL_PREFIX}")
# Inside a quoted argument of Exec, these four are escaped with a backslash.
foreach(special "\\" "\"" "`" "$")
  string(REPLACE "${special}" "\\${special}" prefix "${prefix}")
endforeach()
set(QOR_DESKTOP_PEER "${prefix}/bin/qor-peer")
set(QOR_DESKTOP_CONFIG "${prefix}/${QOR_DESKTOP_EXAMPLES_DIR}/config.json")
set(QOR_DESKTOP_PAGE
    "file://${prefix}/${QOR_DESKTOP_EXAMPLES_DIR}/assessment/index.html?window")
set(entry "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/share/applications/qor-peer.desktop")
message(STATUS "Installing: ${entry}")
configure_file("${QOR_DESKTOP_TEMPLATE}" "${entry}" @ONLY)
file(CHMOD "${entry}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
