# Drawing: the GL context, software frame presentation, display modes.
pkg_check_modules(GL REQUIRED IMPORTED_TARGET gl)
list(APPEND GLOOB_PLATFORM_SOURCES
  Display.cpp
  FrameStretch.cpp
)
list(APPEND GLOOB_PLATFORM_LIBS PkgConfig::GL)
