# The puzzle mode, its credits and the dance: puzzles solved through real
# drags, the level lock, the puzzle file's bad lines, the developer editor,
# saved games; the dance's dancers and its way out; the credits.
gloob_add_tests(gloob_puzzle_tests
  game/test_Puzzles.cpp
  game/test_Dance.cpp
  game/test_Credits.cpp
)

# The real puzzle file and fonts: every puzzle of the game solved back, every
# credit line inside its window. They come with the asset kit (made here,
# laid beside the program from a Linux build's, or a program folder that
# links to one).
if(GLOOB_ASSETS OR GLOOB_HOST_BUILD OR EXISTS ${GLOOB_PROGRAM_DIR}/data/mindbenders.txt)
  gloob_add_tests(gloob_puzzle_file_tests game/test_PuzzleFile.cpp)
  if(TARGET gloob_data)
    add_dependencies(gloob_puzzle_file_tests gloob_data gloob_fonts)
  endif()
  if(TARGET gloob_windows_assets)
    add_dependencies(gloob_puzzle_file_tests gloob_windows_assets)
  endif()
endif()

# A puzzle picked from the main menu and solved by the real program, headless.
if(GLOOB_ASSETS)
  add_test(NAME gloob_puzzles_solve_from_menu
           COMMAND ${CMAKE_COMMAND} -DGLOOB=$<TARGET_FILE:gloob>
                   -DSCRIPT=${CMAKE_CURRENT_LIST_DIR}/scripts/puzzles/solve_from_menu.txt
                   -DWORK=${CMAKE_CURRENT_BINARY_DIR}/flow-runs/puzzles_solve_from_menu
                   -P ${CMAKE_CURRENT_LIST_DIR}/scripts/flow/run_flow.cmake)
  set_tests_properties(gloob_puzzles_solve_from_menu PROPERTIES TIMEOUT 600)
endif()
