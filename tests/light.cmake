# Running light: the hardware tester's verdicts and records, and the probe that
# spares the loop from drawing a frame that is already on screen. Headless.
gloob_add_tests(gloob_light_tests
  render/test_HWTester.cpp
  render/test_FrameProbe.cpp
  render/test_CursorManager.cpp
)
