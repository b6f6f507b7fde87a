# Games recorded with real input replay exactly: each is played headless with
# --record, then its journal is replayed headless, and the replay must end as
# the recording did (its own check, "the same ending") with the same figures;
# where the recorded run held one game to its end, the same state hash too.
#
#   cmake -DGLOOB=program -DWORK=folder -DCONTINUE_SCRIPT=save_continue_run.txt -P replay_check.cmake
cmake_minimum_required(VERSION 3.20)
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

# Runs gloob with the arguments; fails the test unless it ends with status 0.
function(run out)
  execute_process(COMMAND ${GLOOB} ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gloob ${ARGN} ended with ${status}:\n${output}\n${errors}")
  endif()
  set(${out} "${output}" PARENT_SCOPE)
endfunction()

# The lines "NAME: VALUE" of a run's output for the given names.
function(figures out text)
  set(picked "")
  foreach(name IN LISTS ARGN)
    if(text MATCHES "(^|\n)${name}: ([^\n]*)")
      string(APPEND picked "${name}=${CMAKE_MATCH_2};")
    else()
      message(FATAL_ERROR "the output has no '${name}:' line:\n${text}")
    endif()
  endforeach()
  set(${out} "${picked}" PARENT_SCOPE)
endfunction()

# Records one game, replays it, compares.
function(check name)
  set(journal "${WORK}/${name}.journal")
  run(recorded --headless ${ARGN} --record ${journal} --state-hash)
  if(NOT EXISTS "${journal}")
    message(FATAL_ERROR "${name}: --record wrote no journal")
  endif()
  run(replayed --headless --replay ${journal})
  if(NOT replayed MATCHES "replay: the same ending as the recording")
    message(FATAL_ERROR "${name}: the replay did not end as the recording did:\n${replayed}")
  endif()
  figures(want "${recorded}" score level moves state-hash)
  figures(got "${replayed}" score level moves state-hash)
  if(NOT want STREQUAL got)
    message(FATAL_ERROR "${name}: recorded ${want}\nreplayed ${got}")
  endif()
  message(STATUS "${name}: ${got}")
endfunction()

# Self-play makes its moves through the mouse (and with --keys through the
# keyboard), as a player's input; the scripted game clicks and drags.
check(classic --selfplay classic --seed 5 --updates 3000)
check(speed_expert --selfplay speed --expert --seed 7 --updates 3000)
check(zen --selfplay zen --seed 5 --updates 3000)
check(puzzle --selfplay mindbender --seed 5 --updates 3000)
check(bonus --selfplay begloobed --seed 5 --updates 3000)
check(classic_keys --selfplay classic --keys --seed 9 --updates 2000)
file(WRITE "${WORK}/drag.txt" "70 click 440 540\n210 down 295 417\n214 move 330 417\n218 move 380 417\n"
                              "222 move 430 417\n226 move 480 417\n230 move 535 417\n234 up 535 417\n700 key Escape\n"
                              "760 key Escape\n900 move 10 10\n")
check(scripted --play classic --seed 5 --script ${WORK}/drag.txt)

# A game continued from a saved one, begun from the menus: the player's
# second game in the data folder (the first was left and saved) replays as
# it was played, the saved game it continued coming from the journal.
set(data "${WORK}/continue-data")
file(MAKE_DIRECTORY "${data}/Profiles")
file(WRITE "${data}/Profiles/config.cfg" "Profiles=Tester\r\nCurrentProfile=Tester\r\n")
file(STRINGS "${CONTINUE_SCRIPT}" steps REGEX "^[0-9]")
list(FILTER steps EXCLUDE REGEX " shot ")
string(REPLACE ";" "\n" steps "${steps}")
file(WRITE "${WORK}/continue.txt" "${steps}\n1600 move 300 300\n")
run(ignored --headless --play classic --seed 5 --script ${WORK}/continue.txt --data ${data})
set(second "${data}/Profiles/Tester/Journals/game-000002.journal")
if(NOT EXISTS "${second}")
  message(FATAL_ERROR "the continued game left no journal in the player's folder")
endif()
run(replayed --headless --replay ${second})
if(NOT replayed MATCHES "replay: the same ending as the recording")
  message(FATAL_ERROR "the continued game did not replay as played:\n${replayed}")
endif()

# A replay writes none of the player's files: the folder it was recorded in
# is not its own, and its own goes with it.
file(GLOB_RECURSE before RELATIVE "${data}" "${data}/*")
file(SHA256 "${data}/Profiles/config.cfg" config_before)
run(ignored --headless --replay ${second})
file(GLOB_RECURSE after RELATIVE "${data}" "${data}/*")
file(SHA256 "${data}/Profiles/config.cfg" config_after)
if(NOT before STREQUAL after OR NOT config_before STREQUAL config_after)
  message(FATAL_ERROR "a replay changed the player's folder")
endif()

# A journal from other rules, or no journal, is refused with a message.
file(WRITE "${WORK}/garbage.journal" "not a journal at all")
execute_process(COMMAND ${GLOOB} --headless --replay ${WORK}/garbage.journal RESULT_VARIABLE status
                OUTPUT_QUIET ERROR_VARIABLE errors)
if(status EQUAL 0 OR NOT errors MATCHES "not a Gloob game journal")
  message(FATAL_ERROR "a file that is no journal was not refused clearly (${status}): ${errors}")
endif()
