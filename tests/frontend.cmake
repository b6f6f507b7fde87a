# The front end: input scripts, screen changes and whole scripted runs.
gloob_add_tests(gloob_frontend_tests
  frontend/test_ScriptRunner.cpp
  frontend/test_Transition.cpp
)

# Scripted runs of the real program need the asset kit beside it.
if(GLOOB_ASSETS)
  gloob_add_tests(gloob_scripted_run_tests frontend/test_ScriptedRuns.cpp)
  target_compile_definitions(gloob_scripted_run_tests PRIVATE GLOOB_EXE="$<TARGET_FILE:gloob>")
  add_dependencies(gloob_scripted_run_tests gloob gloob_textures gloob_sounds gloob_music gloob_fonts gloob_data)
  # The program's command line, its manual page, its folders and its refusal
  # to run without a display.
  gloob_add_tests(gloob_command_line_tests frontend/test_CommandLine.cpp)
  target_compile_definitions(gloob_command_line_tests PRIVATE GLOOB_EXE="$<TARGET_FILE:gloob>"
                             GLOOB_MANUAL="${CMAKE_SOURCE_DIR}/packaging/gloob.6.in"
                             GLOOB_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  add_dependencies(gloob_command_line_tests gloob gloob_textures gloob_sounds gloob_music gloob_fonts gloob_data)
endif()
