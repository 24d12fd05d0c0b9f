# The Debian package (./run.sh package, which runs cpack in the build
# folder): the installation of QorInstall.cmake under /opt/qor, owned by
# root, with QORInstallation.json as a configuration file and the desktop
# entry also in /usr/share/applications. Its dependencies are computed by
# dpkg-shlibdeps from the programs and the V8 library it carries (which,
# being private to the package, is no dependency itself).
set(QOR_PACKAGE_PREFIX /opt/qor)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME qor-secure-browser)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "helper executable and reference peer of a locked-down assessment browser")
set(CPACK_PACKAGE_DESCRIPTION
    "qor-helper gives the pages of online student assessments their native\n\
bridge; qor-peer is the reference browser process that drives it, also in\n\
a window; qor-update installs signed updates; qor-perf runs the V8\n\
micro-benchmarks. Installed under ${QOR_PACKAGE_PREFIX}.")
set(CPACK_PACKAGE_CONTACT "QOR maintainers <qor-maintainers@localhost>")
set(CPACK_PACKAGING_INSTALL_PREFIX ${QOR_PACKAGE_PREFIX})
# The install rules see the real prefix (the desktop entry names it).
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX ${QOR_PACKAGE_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/package)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_COMPRESSION_TYPE gzip)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${QOR_PACKAGE_PREFIX}/lib)
# Loaded at run time, so no linker can name them: the fonts pages are laid
# out with, and GNUstep's drawing back end for --window.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core")
if(QOR_HAVE_APPKIT)
  string(APPEND CPACK_DEBIAN_PACKAGE_RECOMMENDS ", gnustep-back0.29-cairo")
endif()
configure_file(${CMAKE_SOURCE_DIR}/packaging/conffiles.in
               ${CMAKE_BINARY_DIR}/packaging/conffiles @ONLY)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_BINARY_DIR}/packaging/conffiles)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/QorPackageMenuEntry.cmake)

include(CPack)
