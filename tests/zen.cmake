# Zen: the zens' flight and painting, the glow, tubes and charms, the
# level-complete sequence and the Zen saved game.

# Run as a script (cmake -DGLOOB=... -DGLOOB_ZEN_SELFPLAY_CHECK=ON -P zen.cmake):
# a long seeded Zen self-play must fill all five tubes and earn a charm, and
# the same seed must print the same figures line twice.
if(GLOOB_ZEN_SELFPLAY_CHECK)
  set(lines "")
  foreach(run 1 2)
    execute_process(COMMAND ${GLOOB} --headless --selfplay zen --seed 5 --updates 150000
                    OUTPUT_VARIABLE out RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "run ${run} ended with status ${status}:\n${out}")
    endif()
    string(REGEX MATCH "zen: zens ([0-9]+) tubes ([0-9]+) charms ([0-9]+) moves ([0-9]+)" line "${out}")
    if(NOT line)
      message(FATAL_ERROR "run ${run} printed no Zen figures:\n${out}")
    endif()
    if(CMAKE_MATCH_2 LESS 5 OR CMAKE_MATCH_3 LESS 1 OR CMAKE_MATCH_4 LESS 1)
      message(FATAL_ERROR "run ${run} did not fill five tubes and earn a charm: ${line}")
    endif()
    list(APPEND lines "${line}")
  endforeach()
  list(GET lines 0 first)
  list(GET lines 1 second)
  if(NOT first STREQUAL second)
    message(FATAL_ERROR "the same seed gave different figures:\n${first}\n${second}")
  endif()
  message(STATUS "${first}")
  return()
endif()

gloob_add_tests(gloob_zen_tests game/test_Zen.cpp)

if(GLOOB_ASSETS)
  add_test(NAME gloob_zen_selfplay
           COMMAND ${CMAKE_COMMAND} -DGLOOB=$<TARGET_FILE:gloob> -DGLOOB_ZEN_SELFPLAY_CHECK=ON
                   -P ${CMAKE_CURRENT_LIST_FILE})
  set_tests_properties(gloob_zen_selfplay PROPERTIES TIMEOUT 600)
endif()
