# Runs the game headless on one flow script and checks what the run leaves
# behind: its exit status, the screenshots the script asked for, and texts in
# the files it wrote.
#
# Input:  -DGLOOB=<the game program> -DSCRIPT=<script file> -DWORK=<scratch folder>
#         -DSAFE_MODE=ON (optional): the run draws on the safe-mode path
#         -DLANG=CODE (optional): the run speaks that language (--lang CODE)
#         -DTEXT_AUDIT=ON (optional): the run lists the texts of every frame it
#             photographs (GLOOB_TEXT_AUDIT); a missing glyph, a text off the
#             screen or run into another text fails the run
# Output: the run's data folder and screenshots in WORK; a failure message.
#
# Directives in the script, on comment lines that the game itself skips:
#   #args ARG...              more command-line arguments (--play speed --seed 5)
#   #file PATH KEY=VALUE      a line of a settings file in the data folder, before the run
#   #tuning KEY=VALUE         replaces a line of data/gamedata.cfg: the run then uses a
#                             copy of the program whose tuning file differs
#   #expect-shot FILE         the run writes this screenshot, a real PNG of a drawn frame
#   #expect-file PATH TEXT    after the run this file of the data folder holds TEXT
# Limits: values cannot hold ";" (a list separator here).
cmake_minimum_required(VERSION 3.20)

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/data" "${WORK}/shots")
file(STRINGS "${SCRIPT}" lines)

set(args "")
set(tunings "")
set(shots "")
set(expect_paths "")
set(expect_texts "")
foreach(line IN LISTS lines)
  if(line MATCHES "^#args (.*)$")
    separate_arguments(more UNIX_COMMAND "${CMAKE_MATCH_1}")
    list(APPEND args ${more})
  elseif(line MATCHES "^#file ([^ ]+) (.*)$")
    set(target "${WORK}/data/${CMAKE_MATCH_1}")
    set(entry "${CMAKE_MATCH_2}")
    get_filename_component(folder "${target}" DIRECTORY)
    file(MAKE_DIRECTORY "${folder}")
    file(APPEND "${target}" "${entry}\r\n")
  elseif(line MATCHES "^#tuning ([^=]+)=(.*)$")
    list(APPEND tunings "${CMAKE_MATCH_1}=${CMAKE_MATCH_2}")
  elseif(line MATCHES "^#expect-shot (.+)$")
    list(APPEND shots "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^#expect-file ([^ ]+) (.+)$")
    list(APPEND expect_paths "${CMAKE_MATCH_1}")
    list(APPEND expect_texts "${CMAKE_MATCH_2}")
  endif()
endforeach()

# Safe mode draws into a 640 x 480 window, and a script's points arrive as
# points of the window: the run gets a copy of the script with its points
# scaled from the 800 x 600 screen to that window.
set(run_script "${SCRIPT}")
if(SAFE_MODE)
  file(APPEND "${WORK}/data/Profiles/config.cfg" "DX::SafeMode=1\r\n")
  set(run_script "${WORK}/script-safe-mode.txt")
  file(WRITE "${run_script}" "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([0-9]+) (move|click|down|up|rdown|rup) ([0-9]+) ([0-9]+)$")
      set(update ${CMAKE_MATCH_1})
      set(verb ${CMAKE_MATCH_2})
      math(EXPR x "${CMAKE_MATCH_3} * 4 / 5")
      math(EXPR y "${CMAKE_MATCH_4} * 4 / 5")
      set(line "${update} ${verb} ${x} ${y}")
    endif()
    file(APPEND "${run_script}" "${line}\n")
  endforeach()
endif()

# A program with other tuning: a link to the same executable in a folder of
# its own, beside the real assets and a changed copy of the data folder.
set(program "${GLOOB}")
if(tunings)
  get_filename_component(bin "${GLOOB}" DIRECTORY)
  set(copy "${WORK}/program")
  file(MAKE_DIRECTORY "${copy}")
  file(CREATE_LINK "${GLOOB}" "${copy}/gloob" COPY_ON_ERROR)
  foreach(folder Textures Sounds Fonts music properties locale)
    file(CREATE_LINK "${bin}/${folder}" "${copy}/${folder}" SYMBOLIC)
  endforeach()
  # The data files are copied one by one from where they really are (the
  # program's data folder may be a link), so the copy never writes into them.
  file(REAL_PATH "${bin}/data" data)
  file(MAKE_DIRECTORY "${copy}/data")
  file(GLOB data_files "${data}/*")
  foreach(source IN LISTS data_files)
    get_filename_component(name "${source}" NAME)
    if(NOT name STREQUAL "gamedata.cfg")
      file(COPY_FILE "${source}" "${copy}/data/${name}")
    endif()
  endforeach()
  # file(READ) hands the lines over without their CR; they are written back with CR LF.
  file(READ "${data}/gamedata.cfg" tuning)
  foreach(pair IN LISTS tunings)
    string(REGEX MATCH "^[^=]+" key "${pair}")
    string(REGEX REPLACE "^[^=]+=" "" value "${pair}")
    string(REGEX REPLACE "(^|\n)${key}=[^\r\n]*" "\\1${key}=${value}" tuning "${tuning}")
  endforeach()
  string(REPLACE "\r" "" tuning "${tuning}")
  string(REPLACE "\n" "\r\n" tuning "${tuning}")
  file(WRITE "${copy}/data/gamedata.cfg" "${tuning}")
  set(program "${copy}/gloob")
endif()

if(LANG)
  list(APPEND args --lang ${LANG})
endif()
set(audit "${WORK}/text-audit.txt")
set(audit_env "")
if(TEXT_AUDIT)
  set(audit_env "GLOOB_TEXT_AUDIT=${audit}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E env ${audit_env}
                        "${program}" --headless --data "${WORK}/data" --script "${run_script}" ${args}
                WORKING_DIRECTORY "${WORK}/shots"
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 600)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gloob exited with ${status}:\n${output}\n${errors}")
endif()

foreach(shot IN LISTS shots)
  set(path "${WORK}/shots/${shot}")
  if(NOT EXISTS "${path}")
    message(FATAL_ERROR "the screenshot ${shot} was not written:\n${output}\n${errors}")
  endif()
  file(READ "${path}" header LIMIT 8 HEX)
  file(SIZE "${path}" bytes)
  if(NOT header STREQUAL "89504e470d0a1a0a" OR bytes LESS 20000)
    message(FATAL_ERROR "the screenshot ${shot} is not a drawn frame (${bytes} bytes)")
  endif()
endforeach()

list(LENGTH expect_paths count)
if(count GREATER 0)
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    list(GET expect_paths ${i} name)
    list(GET expect_texts ${i} text)
    set(path "${WORK}/data/${name}")
    if(NOT EXISTS "${path}")
      message(FATAL_ERROR "the run left no ${name}")
    endif()
    file(READ "${path}" content)
    string(FIND "${content}" "${text}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "${name} does not hold \"${text}\":\n${content}")
    endif()
  endforeach()
endif()
message(STATUS "${SCRIPT}: exit status 0, ${output}")

if(TEXT_AUDIT)
  if(NOT EXISTS "${audit}")
    message(FATAL_ERROR "the run wrote no text audit (${audit})")
  endif()
  file(STRINGS "${audit}" audited)
  list(LENGTH shots shot_count)
  set(listed 0)
  set(faults "")
  foreach(line IN LISTS audited)
    if(line MATCHES ": FAULT ")
      string(APPEND faults "${line}\n")
    elseif(line MATCHES ": [0-9]+ texts$")
      math(EXPR listed "${listed} + 1")
    endif()
  endforeach()
  if(NOT listed EQUAL shot_count)
    message(FATAL_ERROR "the text audit lists ${listed} frames, the script photographs ${shot_count}")
  endif()
  if(faults)
    message(FATAL_ERROR "texts drawn wrongly (${audit}):\n${faults}")
  endif()
endif()
