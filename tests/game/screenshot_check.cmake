# Runs the game headless for a few seconds of play and checks that it wrote a
# real PNG of the last frame.
file(REMOVE ${OUT})
execute_process(COMMAND ${GLOOB} --headless --play classic --seed 3 --updates 300 --screenshot ${OUT}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "gloob exited with ${result}: ${output} ${errors}")
endif()
if(NOT EXISTS ${OUT})
  message(FATAL_ERROR "no screenshot written")
endif()
file(READ ${OUT} header LIMIT 8 HEX)
if(NOT header STREQUAL "89504e470d0a1a0a")
  message(FATAL_ERROR "the screenshot is not a PNG (${header})")
endif()
file(SIZE ${OUT} bytes)
if(bytes LESS 20000)
  message(FATAL_ERROR "the screenshot is suspiciously small (${bytes} bytes): an empty frame?")
endif()
