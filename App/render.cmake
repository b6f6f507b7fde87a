# Drawing: the graphics device, images, sprites, textures, fonts.
list(APPEND GLOOB_APP_SOURCES
  Graphics.cpp
  Image.cpp
  Sprite.cpp
)
