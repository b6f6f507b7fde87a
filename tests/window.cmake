# Windows of any size: where the picture lands in the window and how the mouse
# maps back (pure), and which window size a start chooses and keeps (headless).
gloob_add_tests(gloob_window_size_tests
  window/test_Letterbox.cpp
  window/test_WindowSize.cpp
)
# Resizing the real window on both drawing paths, and textures that let go of
# their texels on the GL path, join the other real-window tests, which need a program of their own (the suites above switch the
# process to the headless backend).
if(WIN32)
  # Linux only (GLOOB_LINUX_ONLY_TESTS).
elseif(TARGET gloob_window_tests)
  target_sources(gloob_window_tests PRIVATE window/test_Resize.cpp window/test_UploadedTexels.cpp)
else()
  gloob_add_tests(gloob_window_tests window/test_Resize.cpp window/test_UploadedTexels.cpp)
endif()
# The real game started again and again on a display of the test's own:
# its window must come on screen every time, and a second copy hands over.
if(GLOOB_ASSETS AND NOT WIN32)
  pkg_check_modules(GLOOB_TEST_X11 REQUIRED IMPORTED_TARGET x11)
  gloob_add_tests(gloob_launch_tests window/test_Launch.cpp)
  target_link_libraries(gloob_launch_tests PRIVATE PkgConfig::GLOOB_TEST_X11)
  target_compile_definitions(gloob_launch_tests PRIVATE GLOOB_EXE="$<TARGET_FILE:gloob>" GLOOB_APP_ID="${GLOOB_APP_ID}")
  add_dependencies(gloob_launch_tests gloob gloob_textures gloob_sounds gloob_music gloob_fonts gloob_data)
  # A journal replayed in a window photographs the same pictures as headless.
  add_test(NAME gloob_replay_window_shots
           COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/window/replay_shots_check.sh $<TARGET_FILE:gloob>
                   ${CMAKE_CURRENT_BINARY_DIR}/replay-shots)
  set_tests_properties(gloob_replay_window_shots PROPERTIES TIMEOUT 600 SKIP_RETURN_CODE 77)
endif()
