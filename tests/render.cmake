# Drawing: the software renderer's pixels, images and their decoders, sprites,
# textures, fonts, display settings, the XML reader. Headless throughout.
gloob_add_tests(gloob_render_tests
  render/test_Font.cpp
  render/test_FontPage.cpp
  render/test_Image.cpp
  render/test_Settings.cpp
  render/test_SoftwarePixels.cpp
  render/test_SoftwareRenderer.cpp
  render/test_Sprite.cpp
  render/test_TextAudit.cpp
  render/test_XML.cpp
)
# The GL path against the software path; skips itself when no display is reachable.
gloob_add_tests(gloob_render_gl_tests
  render/test_GLPath.cpp
)
