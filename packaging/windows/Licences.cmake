# Writes the notices of everything linked into gloob.exe (cmake -P):
#   -DSOURCES=<the cross-built libraries' source packages folder> -DOUTPUT=<file>
# Every library is linked statically, and the licences of several of them
# (libjpeg-turbo, libogg, libvorbis, libopenmpt, the mingw-w64 runtime) ask that
# their notices travel with the program: each source package's debian/copyright,
# then the compiler runtime's, follow the game's own notice.
if(NOT SOURCES OR NOT OUTPUT)
  message(FATAL_ERROR "usage: cmake -DSOURCES=<folder> -DOUTPUT=<file> -P Licences.cmake")
endif()
set(text "Gloob\nCopyright 2026 Brightmoss Games. All rights reserved.\n\n")
string(APPEND text "gloob.exe contains the following libraries, each under its own licence.\n")
set(scratch "${OUTPUT}.d")
file(REMOVE_RECURSE "${scratch}")
file(GLOB packages "${SOURCES}/*/*.debian.tar.*")
list(SORT packages)
if(NOT packages)
  message(FATAL_ERROR "no source packages in ${SOURCES}: run tools/windows/build-deps.sh")
endif()
foreach(package IN LISTS packages)
  get_filename_component(name "${package}" NAME)
  string(REGEX REPLACE "\\.debian\\.tar\\..*$" "" name "${name}")
  file(MAKE_DIRECTORY "${scratch}/${name}")
  file(ARCHIVE_EXTRACT INPUT "${package}" DESTINATION "${scratch}/${name}" PATTERNS debian/copyright)
  if(NOT EXISTS "${scratch}/${name}/debian/copyright")
    message(FATAL_ERROR "${package} has no debian/copyright")
  endif()
  file(READ "${scratch}/${name}/debian/copyright" notice)
  string(APPEND text "\n======================================================================\n${name}\n"
                     "======================================================================\n${notice}")
endforeach()
foreach(runtime libz-mingw-w64 mingw-w64-common gcc-mingw-w64-base)
  if(EXISTS "/usr/share/doc/${runtime}/copyright")
    file(READ "/usr/share/doc/${runtime}/copyright" notice)
    string(APPEND text "\n======================================================================\n${runtime}\n"
                       "======================================================================\n${notice}")
  endif()
endforeach()
file(REMOVE_RECURSE "${scratch}")
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE "${OUTPUT}" "${text}")
