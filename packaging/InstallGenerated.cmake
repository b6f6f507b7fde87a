# Runs inside `cmake --install` (and cpack's install step): writes the files
# that depend on the prefix the game is installed to. Expects GLOOB_APP_ID,
# GLOOB_INSTALL_BINDIR, GLOOB_INSTALL_DATADIR, GLOOB_DESKTOP_TEMPLATE and
# GLOOB_WITH_ASSETS.

set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")

# The menu entry, naming the installed executable.
set(GLOOB_EXEC "${CMAKE_INSTALL_PREFIX}/${GLOOB_INSTALL_BINDIR}/gloob")
set(desktop "${root}/share/applications/${GLOOB_APP_ID}.desktop")
message(STATUS "Installing: ${desktop}")
# Plain rw-r--r-- whatever the checkout's or the shell's umask.
configure_file("${GLOOB_DESKTOP_TEMPLATE}" "${desktop}" @ONLY NO_SOURCE_PERMISSIONS)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${desktop}")

# The asset kit's file list, "SIZE PATH" a line: the game checks it at start,
# so that a file lost or cut short is reported before anything loads.
if(GLOOB_WITH_ASSETS)
  set(kit "${root}/${GLOOB_INSTALL_DATADIR}")
  set(list_file "${kit}/assets.list")
  file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${kit}" "${kit}/*")
  list(REMOVE_ITEM files assets.list)
  list(SORT files)
  set(text "")
  foreach(name IN LISTS files)
    file(SIZE "${kit}/${name}" size)
    string(APPEND text "${size} ${name}\n")
  endforeach()
  message(STATUS "Installing: ${list_file}")
  file(WRITE "${list_file}" "${text}")
  file(CHMOD "${list_file}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${list_file}")
endif()
