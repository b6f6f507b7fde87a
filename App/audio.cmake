# Audio: the audio system, sound effects and music.
list(APPEND GLOOB_APP_SOURCES
  Audio.cpp
)
