# The rooms of the framework depend only downward (base, render, audio and
# net, gui, the application on top), and so do the game's (core, effects,
# board, tutorial, dialogs, modes, screens, the application on top): the room
# drawing must find no loop among them.
find_package(Python3 COMPONENTS Interpreter REQUIRED)
add_test(NAME gloob_rooms_framework
         COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/dev/room-graph.py --why --tree App ${CMAKE_SOURCE_DIR})
add_test(NAME gloob_rooms_game
         COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/dev/room-graph.py --why --tree game ${CMAKE_SOURCE_DIR})


# Every text the player sees is marked for translation, and every shipped
# catalogue compiles, is complete for a template extracted afresh from the
# sources, and keeps the placeholders of its English texts.
add_test(NAME gloob_texts_marked
         COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/dev/text-check.py unmarked ${CMAKE_SOURCE_DIR})
add_test(NAME gloob_catalogues
         COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/dev/text-check.py catalogues ${CMAKE_SOURCE_DIR})
# The check itself finds unmarked texts: a sample with three of them among
# texts that are marked, logged, file names or comments.
add_test(NAME gloob_texts_marked_sample
         COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/dev/text-check.py unmarked
                 ${CMAKE_SOURCE_DIR}/tests/scripts/text-check)
set_tests_properties(gloob_texts_marked_sample PROPERTIES
  PASS_REGULAR_EXPRESSION "Sample.cpp:4: \"Exported\".*Sample.cpp:8: \"A visible sentence!\".*Sample.cpp:9: \"Forgotten table text\".*\n3 player-visible")
