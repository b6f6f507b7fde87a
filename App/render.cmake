# Drawing: the graphics device, the software renderer, images, textures,
# sprites, fonts, and the XML reader with the partner properties.
pkg_check_modules(PNG REQUIRED IMPORTED_TARGET libpng)
pkg_check_modules(JPEG REQUIRED IMPORTED_TARGET libjpeg)
list(APPEND GLOOB_APP_SOURCES
  CursorManager.cpp
  DebugFont.cpp
  FXImage.cpp
  Font.cpp
  GLTestDevice.cpp
  GifDecoder.cpp
  GraphicDevice.cpp
  Graphics.cpp
  Letterbox.cpp
  HWTester.cpp
  GraphicsProbe.cpp
  Image.cpp
  Matrix.cpp
  ParseXML.cpp
  ParseXMLTag.cpp
  PartnerProperties.cpp
  SWHelper.cpp
  Shader.cpp
  Sprite.cpp
  SpriteDynamic.cpp
  SpriteStrip.cpp
  SpriteStripDynamic.cpp
  Texture.cpp
  TextureMosaic.cpp
  TextureSplatter.cpp
  VertexBuffer2D.cpp
)
list(APPEND GLOOB_APP_LIBS PkgConfig::PNG PkgConfig::JPEG)
