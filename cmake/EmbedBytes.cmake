# Writes a file's bytes as a C++ initializer list ("0x89,0x50,...") for a
# program to build in: cmake -DINPUT=file -DOUTPUT=file.inc -P EmbedBytes.cmake.
# A missing input is an error: what is built in must exist.
if(NOT EXISTS "${INPUT}")
  message(FATAL_ERROR "EmbedBytes: no file ${INPUT}")
endif()
file(READ "${INPUT}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
# Forty bytes a line keep the file readable by tools that dislike long lines.
string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){40})" "\\1\n" bytes "${bytes}")
file(WRITE "${OUTPUT}.tmp" "// Generated from ${INPUT}; do not edit.\n${bytes}\n")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
