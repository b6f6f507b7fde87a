# The flow of a game walked by the real program, headless, from input scripts
# (tests/scripts/flow): a game to its game over, the name entry and the
# high-score screen; the trophy room from the main menu with its secret; a
# trophy won in play and the trophy room over the game. Each run is checked by
# its exit status, its screenshots and the files it leaves in its data folder.
if(GLOOB_ASSETS)
  foreach(name gameover_name_entry trophy_room_from_menu trophy_room_over_game)
    add_test(NAME gloob_flow_${name}
             COMMAND ${CMAKE_COMMAND} -DGLOOB=$<TARGET_FILE:gloob>
                     -DSCRIPT=${CMAKE_CURRENT_LIST_DIR}/scripts/flow/${name}.txt
                     -DWORK=${CMAKE_CURRENT_BINARY_DIR}/flow-runs/${name}
                     -P ${CMAKE_CURRENT_LIST_DIR}/scripts/flow/run_flow.cmake)
    set_tests_properties(gloob_flow_${name} PROPERTIES TIMEOUT 600)
  endforeach()
endif()

# A walk through every screen and dialog (tests/scripts/walk: the screens
# from the title on, and a game's own questions), once on each drawing path.
# The pictures stay in screen-walk/<path>/<walk>/shots of this build's test
# folder for a look at the whole game.
if(GLOOB_ASSETS)
  foreach(path hardware safe)
    set(safe OFF)
    if(path STREQUAL "safe")
      set(safe ON)
    endif()
    foreach(walk screen_walk game_walk)
      add_test(NAME gloob_${walk}_${path}
               COMMAND ${CMAKE_COMMAND} -DGLOOB=$<TARGET_FILE:gloob>
                       -DSCRIPT=${CMAKE_CURRENT_LIST_DIR}/scripts/walk/${walk}.txt
                       -DWORK=${CMAKE_CURRENT_BINARY_DIR}/screen-walk/${path}/${walk} -DSAFE_MODE=${safe}
                       -P ${CMAKE_CURRENT_LIST_DIR}/scripts/flow/run_flow.cmake)
      set_tests_properties(gloob_${walk}_${path} PROPERTIES TIMEOUT 600)
    endforeach()
  endforeach()
endif()

# The same walk in every language the game speaks, English included: every
# photographed frame's texts are checked for missing glyphs, for leaving the
# screen and for running into each other. The pictures stay in
# screen-walk/lang/<code>/shots for reading every screen in every language.
if(GLOOB_ASSETS)
  foreach(code en ${GLOOB_LANGUAGES})
    add_test(NAME gloob_screen_walk_lang_${code}
             COMMAND ${CMAKE_COMMAND} -DGLOOB=$<TARGET_FILE:gloob>
                     -DSCRIPT=${CMAKE_CURRENT_LIST_DIR}/scripts/walk/screen_walk.txt
                     -DWORK=${CMAKE_CURRENT_BINARY_DIR}/screen-walk/lang/${code} -DLANG=${code} -DTEXT_AUDIT=ON
                     -P ${CMAKE_CURRENT_LIST_DIR}/scripts/flow/run_flow.cmake)
    set_tests_properties(gloob_screen_walk_lang_${code} PROPERTIES TIMEOUT 600)
  endforeach()
endif()
