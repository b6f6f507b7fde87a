# The installed game: `cmake --install` into a temporary prefix, the prefix
# moved elsewhere as a whole, and the game started headless from there; then
# the asset kit is damaged in a few ways, each of which must give one message
# and a failed start. Included from tests/CMakeLists.txt to register the test;
# CTest runs this same file as a script (cmake -P) to do the work.

if(NOT CMAKE_SCRIPT_MODE_FILE)
  if(GLOOB_ASSETS)
    add_test(NAME gloob_installed_run
             COMMAND ${CMAKE_COMMAND} -DBUILD=${CMAKE_BINARY_DIR} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/install-test
                     -DVERSION=${PROJECT_VERSION} -DBINDIR=${GLOOB_INSTALL_BINDIR} -DDATADIR=${GLOOB_INSTALL_DATADIR}
                     -DAPP_ID=${GLOOB_APP_ID} -P ${CMAKE_CURRENT_LIST_FILE})
    set_tests_properties(gloob_installed_run PROPERTIES TIMEOUT 120)
  endif()
  return()
endif()

function(fail)
  string(JOIN "" text ${ARGN})
  message(FATAL_ERROR "${text}")
endfunction()

# Runs the installed game with the arguments; sets status, out and err.
function(run_game)
  execute_process(COMMAND ${WORK}/moved/${BINDIR}/gloob ${ARGN} WORKING_DIRECTORY ${WORK}
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  set(status "${result}" PARENT_SCOPE)
  set(out "${output}" PARENT_SCOPE)
  set(err "${errors}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${WORK}/prefix
                RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  fail("cmake --install failed: ${errors}")
endif()

# What a desktop needs to show and start the game.
set(expected ${BINDIR}/gloob ${DATADIR}/assets.list share/applications/${APP_ID}.desktop
             share/metainfo/${APP_ID}.metainfo.xml share/man/man6/gloob.6.gz share/doc/gloob/copyright
             share/icons/hicolor/scalable/apps/${APP_ID}.svg)
foreach(size 16 22 24 32 48 64 128 256 512)
  list(APPEND expected share/icons/hicolor/${size}x${size}/apps/${APP_ID}.png)
endforeach()
foreach(path IN LISTS expected)
  if(NOT EXISTS ${WORK}/prefix/${path})
    fail("not installed: ${path}")
  endif()
endforeach()
file(STRINGS ${WORK}/prefix/share/applications/${APP_ID}.desktop exec REGEX "^Exec=")
if(NOT exec STREQUAL "Exec=${WORK}/prefix/${BINDIR}/gloob")
  fail("the menu entry does not start the installed executable: ${exec}")
endif()

# A prefix moved as a whole still works: the game finds its kit relative to itself.
file(RENAME ${WORK}/prefix ${WORK}/moved)
file(GLOB_RECURSE installed_files LIST_DIRECTORIES true ${WORK}/moved/*)

run_game(--version)
if(NOT status EQUAL 0 OR NOT out STREQUAL "Gloob ${VERSION}\n")
  fail("gloob --version: status ${status}, printed '${out}'")
endif()

run_game(--headless --play classic --seed 3 --updates 1 --screenshot first-frame.png)
if(NOT status EQUAL 0)
  fail("the installed game failed (${status}): ${out} ${err}")
endif()
if(NOT err STREQUAL "")
  fail("the installed game complained: ${err}")
endif()
file(READ ${WORK}/first-frame.png header LIMIT 8 HEX)
file(SIZE ${WORK}/first-frame.png bytes)
if(NOT header STREQUAL "89504e470d0a1a0a" OR bytes LESS 20000)
  fail("the first frame is not a real picture (${bytes} bytes, header ${header})")
endif()
# The game writes into the player's data folder only, never into its own.
file(GLOB_RECURSE after_run LIST_DIRECTORIES true ${WORK}/moved/*)
if(NOT after_run STREQUAL installed_files)
  fail("running the game changed its installed files")
endif()

# Damaged kits: each gives exactly one message that names the kit's folder and
# asks for a reinstall, and the game stops before loading anything.
set(kit ${WORK}/moved/${DATADIR})
foreach(damage cut-short missing-file missing-folder)
  if(damage STREQUAL "cut-short")
    set(victim ${kit}/data/gamedata.cfg)
    file(RENAME ${victim} ${WORK}/kept)
    file(WRITE ${victim} "damaged")
  elseif(damage STREQUAL "missing-file")
    set(victim ${kit}/Textures/DialogBox.png)
    file(RENAME ${victim} ${WORK}/kept)
  else()
    set(victim ${kit}/Sounds)
    file(RENAME ${victim} ${WORK}/kept)
  endif()
  run_game(--headless --play classic --seed 3 --updates 1)
  file(REMOVE_RECURSE ${victim})
  file(RENAME ${WORK}/kept ${victim})
  string(REGEX MATCHALL "(^|\n)\\[[^]\n]+\\]" boxes "${err}")
  list(LENGTH boxes box_count)
  if(status EQUAL 0 OR NOT box_count EQUAL 1 OR NOT err MATCHES "^\\[Gloob\\] ")
    fail("${damage}: status ${status}, ${box_count} messages: ${err}")
  endif()
  string(FIND "${err}" "${kit}" at)
  if(at LESS 0 OR NOT err MATCHES "reinstall")
    fail("${damage}: the message names neither the folder nor the remedy: ${err}")
  endif()
endforeach()

file(REMOVE_RECURSE ${WORK})
