# Menus and dialogs played with the keys and a game controller: the focus
# order of the real screens, Enter, Space and Escape, the ring and the mouse,
# dialogs taking the focus and giving it back; the controller's buttons, stick
# and repeat turned into keys.
gloob_add_tests(gloob_focus_tests
  focus/test_Focus.cpp
  focus/test_Gamepad.cpp
)

# The real program walked with the keys only, from the title to the
# high-score screen and back to the menu (see the script's comments).
if(GLOOB_ASSETS)
  add_test(NAME gloob_keys_only_run
           COMMAND ${CMAKE_COMMAND} -DGLOOB=$<TARGET_FILE:gloob>
                   -DSCRIPT=${CMAKE_CURRENT_LIST_DIR}/focus/keys_only_run.txt
                   -DWORK=${CMAKE_CURRENT_BINARY_DIR}/flow-runs/keys_only_run
                   -P ${CMAKE_CURRENT_LIST_DIR}/scripts/flow/run_flow.cmake)
  set_tests_properties(gloob_keys_only_run PROPERTIES TIMEOUT 600)
endif()
