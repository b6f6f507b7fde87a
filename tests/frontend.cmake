# The front end: input scripts, screen changes and whole scripted runs.
gloob_add_tests(gloob_frontend_tests
  frontend/test_ScriptRunner.cpp
  frontend/test_Transition.cpp
)
