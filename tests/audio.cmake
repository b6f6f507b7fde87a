# Audio: the mixer heard through the null output, sound effects and their
# cache, loopers, music modules and the jukebox. The tests make their own WAV,
# Ogg Vorbis (through libvorbisenc) and module files.
pkg_check_modules(GLOOB_AUDIO_TEST_LIBS REQUIRED IMPORTED_TARGET vorbisenc vorbis ogg)
gloob_add_tests(gloob_audio_tests
  audio/AudioTestFiles.cpp
  audio/test_Mixer.cpp
  audio/test_Music.cpp
  audio/test_Sound.cpp
)
target_link_libraries(gloob_audio_tests PRIVATE PkgConfig::GLOOB_AUDIO_TEST_LIBS)
