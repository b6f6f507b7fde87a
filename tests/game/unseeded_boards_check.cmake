# Two starts with the same seed show the same first board; two starts without
# a seed show different ones (the seed comes from the wall clock, not from the
# program's own clock, which starts near 0 every time).
function(shot name)
  execute_process(COMMAND ${GLOOB} --headless --play classic ${ARGN} --updates 2 --screenshot ${WORK}/${name}.png
                  RESULT_VARIABLE result ERROR_VARIABLE errors)
  if(NOT result EQUAL 0 OR NOT EXISTS ${WORK}/${name}.png)
    message(FATAL_ERROR "gloob failed (${result}): ${errors}")
  endif()
  file(SHA256 ${WORK}/${name}.png hash)
  set(${name} ${hash} PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
shot(seeded1 --seed 11)
shot(seeded2 --seed 11)
if(NOT seeded1 STREQUAL seeded2)
  message(FATAL_ERROR "the same seed gave two different first boards")
endif()
shot(free1)
shot(free2)
if(free1 STREQUAL free2)
  message(FATAL_ERROR "two starts without a seed gave the same first board")
endif()
