# Audio: the output stream on SDL2, our own mixer of static sound buffers, and
# the tracker-module player on libopenmpt mixed into the same stream.
pkg_check_modules(OPENMPT REQUIRED IMPORTED_TARGET libopenmpt)
list(APPEND GLOOB_PLATFORM_SOURCES
  AudioMixer.cpp
  AudioOutput.cpp
  Beep.cpp
  MusicPlayer.cpp
)
list(APPEND GLOOB_PLATFORM_LIBS PkgConfig::OPENMPT)
