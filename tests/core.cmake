# Framework core: loop, objects, gadgets, value types, settings, byte buffers, files.
gloob_add_tests(gloob_core_tests
  core/test_App.cpp
  core/test_Check.cpp
  core/test_FrameCadence.cpp
  core/test_FrameStretch.cpp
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
  core/test_Translation.cpp
  core/test_RScript.cpp
  core/test_ValueTypes.cpp
  core/test_Widgets.cpp
)
# The Windows side's text helpers (command lines, language names): Windows only.
if(WIN32)
  gloob_add_tests(gloob_win32_tests
    core/test_Win32Text.cpp
  )
endif()
# The real window on a display: shown at its size on every start, resized by mode
# switches. Its own program, since the other suites switch the process to the
# headless backend; skips itself when no display is reachable.
gloob_add_tests(gloob_window_tests
  core/test_Window.cpp
)

# The catalogue reader reads what msgfmt itself writes, in both byte orders.
find_program(GLOOB_MSGFMT msgfmt REQUIRED)
set(GLOOB_TEST_PO ${CMAKE_CURRENT_SOURCE_DIR}/core/fixtures/sample.po)
set(GLOOB_TEST_MO_LITTLE ${CMAKE_CURRENT_BINARY_DIR}/fixtures/sample-little.mo)
set(GLOOB_TEST_MO_BIG ${CMAKE_CURRENT_BINARY_DIR}/fixtures/sample-big.mo)
add_custom_command(
  OUTPUT ${GLOOB_TEST_MO_LITTLE} ${GLOOB_TEST_MO_BIG}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/fixtures
  COMMAND ${GLOOB_MSGFMT} --endianness=little -o ${GLOOB_TEST_MO_LITTLE} ${GLOOB_TEST_PO}
  COMMAND ${GLOOB_MSGFMT} --endianness=big -o ${GLOOB_TEST_MO_BIG} ${GLOOB_TEST_PO}
  DEPENDS ${GLOOB_TEST_PO}
  COMMENT "Compiling the test catalogue"
  VERBATIM)
add_custom_target(gloob_test_catalogues DEPENDS ${GLOOB_TEST_MO_LITTLE} ${GLOOB_TEST_MO_BIG})
add_dependencies(gloob_core_tests gloob_test_catalogues)
target_compile_definitions(gloob_core_tests PRIVATE GLOOB_TEST_MO_LITTLE="${GLOOB_TEST_MO_LITTLE}"
                                                   GLOOB_TEST_MO_BIG="${GLOOB_TEST_MO_BIG}")
