# Framework core: loop, objects, gadgets, value types, settings, byte buffers, files.
gloob_add_tests(gloob_core_tests
  core/test_App.cpp
  core/test_Check.cpp
  core/test_DataFolders.cpp
  core/test_Files.cpp
  core/test_Gadget.cpp
  core/test_InputRouter.cpp
  core/test_IOBuffer.cpp
  core/test_Keyboard.cpp
  core/test_List.cpp
  core/test_Profiles.cpp
  core/test_Registry.cpp
  core/test_SettingsStore.cpp
  core/test_RScript.cpp
  core/test_ValueTypes.cpp
  core/test_Widgets.cpp
)
# The real window on a display: shown at its size on every start, resized by mode
# switches. Its own program, since the other suites switch the process to the
# headless backend; skips itself when no display is reachable.
gloob_add_tests(gloob_window_tests
  core/test_Window.cpp
)
