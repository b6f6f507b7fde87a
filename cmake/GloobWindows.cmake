# What the Windows build does differently with the cross-built libraries.
# Included after pkg_check_modules(SDL2 ... IMPORTED_TARGET sdl2).
#
# SDL2's pkg-config file is written for programs whose main() SDL2main wraps:
# it renames main with -Dmain=SDL_main, links SDL2main's WinMain and makes every
# program a window-only one (-mwindows). Our programs have a main() of their
# own (mingw's start-up calls it for window programs too) and are not all
# window programs: the tests and tools keep their console. So SDL2 is used as a
# plain library here; the game's executable asks for the window subsystem
# itself (WIN32_EXECUTABLE).
function(gloob_sdl2_as_plain_library target)
  get_target_property(options ${target} INTERFACE_COMPILE_OPTIONS)
  if(options)
    list(FILTER options EXCLUDE REGEX "^-Dmain=SDL_main$")
    set_property(TARGET ${target} PROPERTY INTERFACE_COMPILE_OPTIONS "${options}")
  endif()
  get_target_property(libraries ${target} INTERFACE_LINK_LIBRARIES)
  if(libraries)
    list(FILTER libraries EXCLUDE REGEX "(^|/|lib)SDL2main(\\.a)?$|^-mwindows$")
    set_property(TARGET ${target} PROPERTY INTERFACE_LINK_LIBRARIES "${libraries}")
  endif()
  get_target_property(link_options ${target} INTERFACE_LINK_OPTIONS)
  if(link_options)
    list(FILTER link_options EXCLUDE REGEX "^-mwindows$")
    set_property(TARGET ${target} PROPERTY INTERFACE_LINK_OPTIONS "${link_options}")
  endif()
endfunction()

# Resource scripts (the manifest, the icon, the version).
enable_language(RC)

# ---- The asset kit from a Linux build ----
# The asset generators are Linux programs: the Windows build takes the kit, the
# icon and the window icon that a Linux build of the same sources made, and
# lays the kit beside gloob.exe. Nothing is generated on Windows.
set(GLOOB_HOST_BUILD "" CACHE PATH "A Linux build folder of the same sources whose generated assets the Windows build takes")
set(GLOOB_ASSET_FOLDERS Textures Sounds Fonts music data properties)
if(GLOOB_HOST_BUILD)
  get_filename_component(GLOOB_HOST_BUILD "${GLOOB_HOST_BUILD}" ABSOLUTE)
  foreach(folder IN LISTS GLOOB_ASSET_FOLDERS)
    if(NOT IS_DIRECTORY "${GLOOB_HOST_BUILD}/bin/${folder}")
      message(FATAL_ERROR "GLOOB_HOST_BUILD=${GLOOB_HOST_BUILD} has no bin/${folder}: build the Linux game there first")
    endif()
  endforeach()
  if(NOT EXISTS "${GLOOB_HOST_BUILD}/icons/gloob.ico")
    message(FATAL_ERROR "GLOOB_HOST_BUILD=${GLOOB_HOST_BUILD} has no icons/gloob.ico: build its gloob_windows_icon target")
  endif()
endif()

# The executable's CodeView record (its build id in crash reports).
add_link_options(-Wl,--build-id)
