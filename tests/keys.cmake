# Keyboard play on the board: keyboard slides against the same mouse drags,
# the focus cell, Escape, pause and the hint key.
gloob_add_tests(gloob_keys_tests game/test_Keys.cpp)

# A seeded self-play run that makes every move with the keys, in Classic,
# Speed, Zen and the puzzle mode (where it undoes each puzzle's shuffle): it
# must make moves, never see a game's score fall and never find the board
# stuck. It needs the asset kit (made here, laid beside the program from a
# Linux build's, or a program folder that links to one).
if(GLOOB_ASSETS OR GLOOB_HOST_BUILD OR EXISTS ${GLOOB_PROGRAM_DIR}/data/gamedata.cfg)
  foreach(mode classic speed zen mindbender)
    add_test(NAME gloob_keys_selfplay_${mode}
             COMMAND gloob --headless --selfplay ${mode} --keys --seed 11 --updates 30000)
    set_tests_properties(gloob_keys_selfplay_${mode} PROPERTIES
                         PASS_REGULAR_EXPRESSION "keys: moves [1-9][0-9]* refused [0-9]+ interrupted [0-9]+ score-falls 0 stuck 0\n"
                         FAIL_REGULAR_EXPRESSION "stalled"
                         TIMEOUT 300)
  endforeach()
endif()
