# The game's rules: board, pieces, effects, interface, self-play.
gloob_add_tests(gloob_game_tests
  game/test_Board.cpp
  game/test_DesktopManners.cpp
  game/test_Specials.cpp
)

# The executable itself, headless: a seeded self-play run and a screenshot;
# and the asset kit loaded through the game's own lists.
if(GLOOB_ASSETS)
  gloob_add_tests(gloob_resource_tests game/test_Resources.cpp game/test_ScreenLayout.cpp)
  add_dependencies(gloob_resource_tests gloob_textures gloob_sounds gloob_music gloob_fonts gloob_data)
  add_test(NAME gloob_selfplay_cli
           COMMAND gloob --headless --selfplay classic --seed 7 --updates 20000)
  set_tests_properties(gloob_selfplay_cli PROPERTIES PASS_REGULAR_EXPRESSION "moves: [1-9][0-9]*"
                       FAIL_REGULAR_EXPRESSION "stalled" TIMEOUT 600)
  # A seed whose tenth level once opened on a board without a move, which
  # nothing noticed: the run waited for ever after its 340th move. It must
  # play on well past that.
  add_test(NAME gloob_selfplay_never_stalls
           COMMAND gloob --headless --selfplay classic --seed 5 --updates 60000)
  set_tests_properties(gloob_selfplay_never_stalls PROPERTIES PASS_REGULAR_EXPRESSION "moves: ([4-9][0-9][0-9]|[1-9][0-9][0-9][0-9]+)"
                       FAIL_REGULAR_EXPRESSION "stalled" TIMEOUT 600)
  add_test(NAME gloob_unseeded_boards_differ
           COMMAND ${CMAKE_COMMAND} -DGLOOB=$<TARGET_FILE:gloob> -DWORK=${CMAKE_CURRENT_BINARY_DIR}/unseeded-boards
                   -P ${CMAKE_CURRENT_SOURCE_DIR}/game/unseeded_boards_check.cmake)
  add_test(NAME gloob_headless_screenshot
           COMMAND ${CMAKE_COMMAND} -DGLOOB=$<TARGET_FILE:gloob> -DOUT=${CMAKE_CURRENT_BINARY_DIR}/headless-classic.png
                   -P ${CMAKE_CURRENT_SOURCE_DIR}/game/screenshot_check.cmake)
endif()

# The dialogs, driven through the application's input while their modal loops run.
gloob_add_tests(gloob_dialog_tests game/test_Dialogs.cpp)

# The title screen and the main menu, their dialogs answered by scripted input.
gloob_add_tests(gloob_screen_tests game/test_Screens.cpp)

# The how-to-play tutorial: its demonstration, its commands and where it appears.
gloob_add_tests(gloob_tutorial_tests game/test_Tutorial.cpp)

# The flow of a game: level-up, no moves, game over, trophies and the trophy
# room, the name entry and the high-score screen.
gloob_add_tests(gloob_flow_tests
  game/test_GameFlow.cpp
  game/test_Trophies.cpp
  game/test_HighScores.cpp
)

# Saved games: the record written mid-play and read back, damaged and foreign
# records refused, and the ways out of a game that save it.
gloob_add_tests(gloob_save_tests game/test_SaveGame.cpp)
if(GLOOB_ASSETS)
  add_test(NAME gloob_save_continue_run
           COMMAND ${CMAKE_COMMAND} -DGLOOB=$<TARGET_FILE:gloob>
                   -DSCRIPT=${CMAKE_CURRENT_LIST_DIR}/game/save_continue_run.txt
                   -DWORK=${CMAKE_CURRENT_BINARY_DIR}/flow-runs/save_continue_run
                   -P ${CMAKE_CURRENT_LIST_DIR}/scripts/flow/run_flow.cmake)
  set_tests_properties(gloob_save_continue_run PROPERTIES TIMEOUT 600)
endif()

# Game journals: the reader (cut at every byte, damaged, other rules), and
# recorded games of every mode replayed headless to the same ending.
gloob_add_tests(gloob_journal_tests game/test_Journal.cpp game/test_JournalKeeping.cpp)
if(GLOOB_ASSETS)
  add_test(NAME gloob_replay_runs
           COMMAND ${CMAKE_COMMAND} -DGLOOB=$<TARGET_FILE:gloob> -DWORK=${CMAKE_CURRENT_BINARY_DIR}/replay-runs
                   -DCONTINUE_SCRIPT=${CMAKE_CURRENT_LIST_DIR}/game/save_continue_run.txt
                   -P ${CMAKE_CURRENT_LIST_DIR}/game/replay_check.cmake)
  set_tests_properties(gloob_replay_runs PROPERTIES TIMEOUT 900)
  add_test(NAME gloob_replay_after_kill
           COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/game/replay_kill_check.sh $<TARGET_FILE:gloob>
                   ${CMAKE_CURRENT_BINARY_DIR}/replay-kill)
  set_tests_properties(gloob_replay_after_kill PROPERTIES TIMEOUT 600)
endif()

# Journals recorded by the normal build replay the same in this one. A build
# without assets of its own (the sanitizer build, another compiler) plays them
# with the asset kit of a normal build: -DGLOOB_TEST_ASSETS=that-build/bin.
set(GLOOB_TEST_ASSETS "" CACHE PATH "A normal build's program folder whose assets the replay fixtures use")
if(GLOOB_ASSETS OR GLOOB_TEST_ASSETS)
  set(kit "")
  if(NOT GLOOB_ASSETS)
    get_filename_component(kit "${GLOOB_TEST_ASSETS}" ABSOLUTE)
  endif()
  add_test(NAME gloob_replay_fixtures
           COMMAND ${CMAKE_COMMAND} -DGLOOB=$<TARGET_FILE:gloob> -DJOURNALS=${CMAKE_CURRENT_LIST_DIR}/game/journals
                   -DRULES_HEADER=${PROJECT_SOURCE_DIR}/game/core/Journal.h -DASSETS=${kit}
                   -DWORK=${CMAKE_CURRENT_BINARY_DIR}/replay-fixtures
                   -P ${CMAKE_CURRENT_LIST_DIR}/game/journal_fixtures_check.cmake)
  set_tests_properties(gloob_replay_fixtures PROPERTIES TIMEOUT 600)
endif()

# Long self-play over many seeds in every mode with the board's invariants
# checked at every settle (GLOOB_SOAK_SCALE=N for a longer run by hand).
gloob_add_tests(gloob_soak_tests game/test_Soak.cpp)

# No program writes into the folder it is started from.
if(GLOOB_ASSETS)
  set(scratch_programs $<TARGET_FILE:gloob>)
  foreach(program gloob-view render_bench game_bench audio_bench)
    if(TARGET ${program})
      list(APPEND scratch_programs $<TARGET_FILE:${program}>)
    endif()
  endforeach()
  add_test(NAME gloob_scratch_folder_stays_empty
           COMMAND ${CMAKE_COMMAND} "-DPROGRAMS=${scratch_programs}" -DWORK=${CMAKE_CURRENT_BINARY_DIR}/scratch-check
                   -P ${CMAKE_CURRENT_SOURCE_DIR}/scripts/scratch_dir_check.cmake)
  set_tests_properties(gloob_scratch_folder_stays_empty PROPERTIES TIMEOUT 900)
endif()
