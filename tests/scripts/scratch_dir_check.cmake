# Runs the game, the viewer and the benchmarks from an empty scratch folder and
# checks that the folder stays empty: every program keeps its files in its data
# folder (here a folder of its own via XDG_DATA_HOME) or writes where it is told.
#   -DPROGRAMS="exe;exe;..." (absolute paths; missing ones are skipped) -DWORK=folder
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/scratch ${WORK}/home ${WORK}/out)
set(ENV{XDG_DATA_HOME} ${WORK}/home)
set(ENV{SDL_AUDIODRIVER} dummy)
file(WRITE ${WORK}/out/quit.txt "100 quit\n")

foreach(program IN LISTS PROGRAMS)
  if(NOT EXISTS ${program})
    continue()
  endif()
  get_filename_component(name ${program} NAME)
  if(name STREQUAL "gloob")
    set(args --headless --script ${WORK}/out/quit.txt)
  elseif(name STREQUAL "gloob-view")
    set(args --headless --screenshot ${WORK}/out/view.png Textures\\Gloob)
  else()
    set(args)
  endif()
  execute_process(COMMAND ${program} ${args} WORKING_DIRECTORY ${WORK}/scratch TIMEOUT 300
                  RESULT_VARIABLE result OUTPUT_QUIET ERROR_QUIET)
  file(GLOB_RECURSE left RELATIVE ${WORK}/scratch LIST_DIRECTORIES true ${WORK}/scratch/*)
  if(left)
    message(FATAL_ERROR "${name} wrote into the folder it was started from: ${left}")
  endif()
  message(STATUS "${name}: nothing written into the working folder (exit ${result})")
endforeach()
