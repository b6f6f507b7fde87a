# Menus and dialogs played with the keys and a game controller: the focus
# order of the real screens, Enter, Space and Escape, the ring and the mouse,
# dialogs taking the focus and giving it back; the controller's buttons, stick
# and repeat turned into keys.
gloob_add_tests(gloob_focus_tests
  focus/test_Focus.cpp
  focus/test_Gamepad.cpp
)
