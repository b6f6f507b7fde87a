# Journals recorded by the normal build, kept in tests/game/journals, replay
# headless to the ending written in expected.txt beside them: the same
# figures and the same state hash. Run by every build that runs the tests
# (the sanitizer build, another compiler, another platform), this proves that
# a journal plays the same game in each of them.
#
#   cmake -DGLOOB=program -DJOURNALS=tests/game/journals -DRULES_HEADER=game/core/Journal.h
#         [-DASSETS=normal-build/bin -DWORK=folder] -P journal_fixtures_check.cmake
#
# With ASSETS (a build without assets of its own) the program is copied into
# WORK beside links to that folder's asset kit, where it looks for its files.
cmake_minimum_required(VERSION 3.20)

if(ASSETS)
  if(NOT EXISTS "${ASSETS}/data/gamedata.cfg")
    message(FATAL_ERROR "${ASSETS} holds no asset kit (build the normal build's assets first)")
  endif()
  file(REMOVE_RECURSE "${WORK}")
  file(MAKE_DIRECTORY "${WORK}")
  file(COPY "${GLOOB}" DESTINATION "${WORK}")
  get_filename_component(program_name "${GLOOB}" NAME)
  set(GLOOB "${WORK}/${program_name}")
  foreach(part Textures Sounds Fonts music data properties locale assets.list)
    if(EXISTS "${ASSETS}/${part}")
      file(CREATE_LINK "${ASSETS}/${part}" "${WORK}/${part}" SYMBOLIC)
    endif()
  endforeach()
endif()

set(rerecord "Record them again with the normal build: tools/dev/record-journals.sh build/bin/gloob")

# The rules the fixtures were recorded under must be this build's: a journal
# of other rules is refused, by design.
file(STRINGS "${RULES_HEADER}" rules_line REGEX "kRulesVersion = [0-9]+")
string(REGEX MATCH "kRulesVersion = ([0-9]+)" ignored "${rules_line}")
set(build_rules "${CMAKE_MATCH_1}")
if(build_rules STREQUAL "")
  message(FATAL_ERROR "${RULES_HEADER} names no kRulesVersion")
endif()
file(STRINGS "${JOURNALS}/expected.txt" lines REGEX "^[^#]")
set(fixture_rules "")
set(count 0)
foreach(line IN LISTS lines)
  string(REPLACE " " ";" fields "${line}")
  list(GET fields 0 name)
  if(name STREQUAL "rules")
    list(GET fields 1 fixture_rules)
    if(NOT fixture_rules STREQUAL build_rules)
      message(FATAL_ERROR "The journals in ${JOURNALS} were recorded under rules version ${fixture_rules}, "
                          "and this build plays rules version ${build_rules} (Journal::kRulesVersion). ${rerecord}")
    endif()
    continue()
  endif()
  list(LENGTH fields n)
  if(NOT n EQUAL 5 OR fixture_rules STREQUAL "")
    message(FATAL_ERROR "${JOURNALS}/expected.txt: a line that is not 'name score level moves state-hash' "
                        "(or before the rules line): ${line}")
  endif()
  list(GET fields 1 score)
  list(GET fields 2 level)
  list(GET fields 3 moves)
  list(GET fields 4 hash)
  execute_process(COMMAND ${GLOOB} --headless --silent --replay ${JOURNALS}/${name}.journal
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  set(got "")
  foreach(figure score level moves state-hash)
    if(out MATCHES "(^|\n)${figure}: ([^\n]*)")
      string(APPEND got " ${CMAKE_MATCH_2}")
    else()
      string(APPEND got " ?")
    endif()
  endforeach()
  if(NOT status EQUAL 0 OR NOT out MATCHES "(^|\n)replay: the same ending as the recording\n" OR
     NOT got STREQUAL " ${score} ${level} ${moves} ${hash}")
    message(FATAL_ERROR "${name}.journal did not replay as recorded (exit ${status}): "
                        "expected score level moves state-hash ${score} ${level} ${moves} ${hash}, got${got}\n"
                        "${out}${err}\nIf the rules changed on purpose (the digests of tests/determinism.cmake "
                        "changed too), raise Journal::kRulesVersion. ${rerecord}")
  endif()
  message(STATUS "${name}:${got}")
  math(EXPR count "${count} + 1")
endforeach()
if(count EQUAL 0)
  message(FATAL_ERROR "${JOURNALS}/expected.txt names no journal")
endif()
