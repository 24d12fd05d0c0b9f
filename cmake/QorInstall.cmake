# The installation (cmake --install BUILD --prefix DIR):
#   DIR/bin/         qor-helper, qor-peer, qor-update, qor-perf, qor-perf-floor
#   DIR/lib/         libnode.so.108 (V8), found by the programs through their
#                    run path $ORIGIN/../lib, so the folder can be moved
#   DIR/QORInstallation.json
#                    the installation settings (mode 0644)
#   DIR/share/qor/examples/       the sample assessment page and configuration
#   DIR/share/applications/       the windowed peer's desktop entry
#   DIR/share/doc/qor/            licences of the third-party parts
# Test programs, benchmarks and build tools are not installed. The page
# snapshot and the DOM library are built into the programs.
set(QOR_INSTALL_PROGRAMS qor-helper qor-peer qor-update qor-perf qor-perf-floor)
set(QOR_INSTALL_DOC_DIR share/doc/qor)
set(QOR_INSTALL_EXAMPLES_DIR share/qor/examples)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE
    GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)
set(QOR_INSTALL_FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

install(TARGETS ${QOR_INSTALL_PROGRAMS} RUNTIME DESTINATION bin)

# Debian's V8 is not an installable dependency here: the library goes with
# the programs, under the name its SONAME gives.
file(REAL_PATH ${QOR_NODE_LIBRARY} QOR_NODE_LIBRARY_FILE)
install(FILES ${QOR_NODE_LIBRARY_FILE} DESTINATION lib
        RENAME libnode.so.108 PERMISSIONS ${QOR_INSTALL_FILE_PERMISSIONS})

install(FILES ${CMAKE_SOURCE_DIR}/packaging/QORInstallation.json
        DESTINATION . PERMISSIONS ${QOR_INSTALL_FILE_PERMISSIONS})

install(DIRECTORY ${CMAKE_SOURCE_DIR}/examples/assessment
        DESTINATION ${QOR_INSTALL_EXAMPLES_DIR}
        FILE_PERMISSIONS ${QOR_INSTALL_FILE_PERMISSIONS})
install(FILES ${CMAKE_SOURCE_DIR}/examples/config.json
        DESTINATION ${QOR_INSTALL_EXAMPLES_DIR}
        PERMISSIONS ${QOR_INSTALL_FILE_PERMISSIONS})

# Licences: Debian's copyright file of the library carried, and the licence
# file of every npm package of the page script (the bundled DOM library and
# its dependencies, and the bundler).
install(FILES ${CMAKE_SOURCE_DIR}/packaging/THIRD-PARTY.md
        DESTINATION ${QOR_INSTALL_DOC_DIR}
        PERMISSIONS ${QOR_INSTALL_FILE_PERMISSIONS})
install(FILES ${QOR_NODE_PREFIX}/usr/share/doc/libnode108/copyright
        DESTINATION ${QOR_INSTALL_DOC_DIR}/third-party/libnode108
        PERMISSIONS ${QOR_INSTALL_FILE_PERMISSIONS})
set(QOR_NPM_MODULES ${CMAKE_SOURCE_DIR}/cef_runtime/src/script/js/node_modules)
file(GLOB QOR_NPM_PACKAGES RELATIVE ${QOR_NPM_MODULES} ${QOR_NPM_MODULES}/*)
foreach(package IN LISTS QOR_NPM_PACKAGES)
  file(GLOB licences ${QOR_NPM_MODULES}/${package}/LICEN[CS]E*
       ${QOR_NPM_MODULES}/${package}/COPYING*)
  if(licences)
    install(FILES ${licences}
            DESTINATION ${QOR_INSTALL_DOC_DIR}/third-party/npm/${package}
            PERMISSIONS ${QOR_INSTALL_FILE_PERMISSIONS})
  endif()
endforeach()

# The desktop entry names the installation's own paths, so it is written when
# it is installed, for the prefix installed to. The Debian package also puts
# it where desktops look for entries (see QorPackage.cmake).
install(CODE "
  set(QOR_DESKTOP_TEMPLATE \"${CMAKE_SOURCE_DIR}/packaging/qor-peer.desktop.in\")
  set(QOR_DESKTOP_EXAMPLES_DIR \"${QOR_INSTALL_EXAMPLES_DIR}\")
")
install(SCRIPT ${CMAKE_SOURCE_DIR}/cmake/QorInstallDesktopEntry.cmake)
