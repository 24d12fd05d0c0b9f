# Run by cpack once the installation is staged, before the package is made:
# the desktop entry the installation carries is also put where desktops look
# for entries, /usr/share/applications.
set(staged "${CPACK_TEMPORARY_DIRECTORY}")
set(entry "${staged}${CPACK_PACKAGING_INSTALL_PREFIX}/share/applications/qor-peer.desktop")
if(NOT EXISTS "${entry}")
  message(FATAL_ERROR "The staged installation has no desktop entry: ${entry}")
endif()
set(directory_permissions
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)
foreach(folder usr usr/share usr/share/applications)
  file(MAKE_DIRECTORY "${staged}/${folder}")
  file(CHMOD "${staged}/${folder}" PERMISSIONS ${directory_permissions})
endforeach()
file(COPY "${entry}" DESTINATION "${staged}/usr/share/applications"
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
