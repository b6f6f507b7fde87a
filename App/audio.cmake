# Audio: the audio system, sound effects with their cache, loopers, and music
# modules from a jukebox description.
pkg_check_modules(VORBISFILE REQUIRED IMPORTED_TARGET vorbisfile)
list(APPEND GLOOB_APP_SOURCES
  Audio.cpp
  AudioLooper.cpp
  Music.cpp
  Sound.cpp
  SoundDynamic.cpp
  SoundInstance.cpp
)
list(APPEND GLOOB_APP_LIBS PkgConfig::VORBISFILE)
