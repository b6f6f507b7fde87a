# The rooms of the framework depend only downward (base, render, audio and
# net, gui, the application on top): the room drawing must find no loop among
# them. The game's rooms join this check once their own loops are cut.
find_package(Python3 COMPONENTS Interpreter REQUIRED)
add_test(NAME gloob_rooms_framework
         COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/dev/room-graph.py --why --tree App ${CMAKE_SOURCE_DIR})
