# The rooms of the framework depend only downward (base, render, audio and
# net, gui, the application on top), and so do the game's (core, effects,
# board, tutorial, dialogs, modes, screens, the application on top): the room
# drawing must find no loop among them.
find_package(Python3 COMPONENTS Interpreter REQUIRED)
add_test(NAME gloob_rooms_framework
         COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/dev/room-graph.py --why --tree App ${CMAKE_SOURCE_DIR})
add_test(NAME gloob_rooms_game
         COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/dev/room-graph.py --why --tree game ${CMAKE_SOURCE_DIR})
