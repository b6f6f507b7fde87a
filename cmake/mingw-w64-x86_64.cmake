# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (posix threads).
#
#   cmake -S . -B build-windows -G Ninja \
#     -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
# or
#   cmake --preset windows
#
# The libraries come from tools/windows/build-deps.sh, which builds them into a
# prefix outside the clone. This file finds that prefix, in this order:
#   1. -DGLOOB_WINDOWS_DEPS=<prefix> on the command line,
#   2. the environment variable GLOOB_WINDOWS_DEPS,
#   3. the "current" link the script leaves in its cache folder
#      (/var/cache/gloob-windows-deps/current when that is writable, otherwise
#      ${XDG_CACHE_HOME:-~/.cache}/gloob-windows-deps/current).
# Everything is linked statically (see tools/windows/README.md), so the .exe
# needs no DLLs beside it.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(GLOOB_MINGW_TRIPLE x86_64-w64-mingw32)

# The -posix compilers: std::thread and std::mutex need the posix thread model.
set(CMAKE_C_COMPILER ${GLOOB_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${GLOOB_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${GLOOB_MINGW_TRIPLE}-windres)
set(CMAKE_AR ${GLOOB_MINGW_TRIPLE}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${GLOOB_MINGW_TRIPLE}-ranlib CACHE FILEPATH "")

# ---- Where the cross-built libraries are ----
if(NOT GLOOB_WINDOWS_DEPS AND DEFINED ENV{GLOOB_WINDOWS_DEPS})
  set(GLOOB_WINDOWS_DEPS "$ENV{GLOOB_WINDOWS_DEPS}")
endif()
if(NOT GLOOB_WINDOWS_DEPS)
  if(EXISTS /var/cache/gloob-windows-deps/current)
    set(GLOOB_WINDOWS_DEPS /var/cache/gloob-windows-deps/current)
  elseif(DEFINED ENV{XDG_CACHE_HOME} AND EXISTS "$ENV{XDG_CACHE_HOME}/gloob-windows-deps/current")
    set(GLOOB_WINDOWS_DEPS "$ENV{XDG_CACHE_HOME}/gloob-windows-deps/current")
  elseif(EXISTS "$ENV{HOME}/.cache/gloob-windows-deps/current")
    set(GLOOB_WINDOWS_DEPS "$ENV{HOME}/.cache/gloob-windows-deps/current")
  endif()
endif()
if(NOT GLOOB_WINDOWS_DEPS OR NOT EXISTS "${GLOOB_WINDOWS_DEPS}/lib/pkgconfig")
  message(FATAL_ERROR "No Windows libraries found (GLOOB_WINDOWS_DEPS='${GLOOB_WINDOWS_DEPS}'). "
                      "Run: bash tools/windows/build-deps.sh")
endif()
get_filename_component(GLOOB_WINDOWS_DEPS "${GLOOB_WINDOWS_DEPS}" REALPATH)
# try_compile projects read this file again; hand them the same prefix.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES GLOOB_WINDOWS_DEPS)

set(CMAKE_FIND_ROOT_PATH ${GLOOB_WINDOWS_DEPS} /usr/${GLOOB_MINGW_TRIPLE})
set(CMAKE_PREFIX_PATH ${GLOOB_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config sees only the Windows libraries (ours and Debian's mingw zlib), and
# always answers with the static link lines (libraries' private dependencies too).
set(ENV{PKG_CONFIG_LIBDIR} "${GLOOB_WINDOWS_DEPS}/lib/pkgconfig:/usr/${GLOOB_MINGW_TRIPLE}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(PKG_CONFIG_EXECUTABLE ${CMAKE_CURRENT_LIST_DIR}/../tools/windows/pkg-config-static CACHE FILEPATH "")

# One self-contained .exe: the C++ runtime, winpthreads and every library inside.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")

# Wine runs the cross-built tests and tools (ctest and add_custom_command).
find_program(GLOOB_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(GLOOB_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${GLOOB_WINE})
endif()
