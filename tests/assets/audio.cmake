# Tests of the generated asset kit: sounds, music, fonts and data files, read
# straight from the program folder in their file formats.
# Included from tests/CMakeLists.txt; self-contained.
find_package(GTest REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(GLOOB_KIT_TEST_LIBS REQUIRED IMPORTED_TARGET vorbisfile vorbis ogg libopenmpt libpng)
include(GoogleTest)
if(NOT DEFINED GLOOB_PROGRAM_DIR)
  set(GLOOB_PROGRAM_DIR ${CMAKE_BINARY_DIR}/bin)
endif()
if(NOT DEFINED GLOOB_WARNINGS)
  set(GLOOB_WARNINGS -Wall -Wextra)
endif()

add_executable(kit_tests
  ${CMAKE_CURRENT_LIST_DIR}/kit_sounds.cpp
  ${CMAKE_CURRENT_LIST_DIR}/kit_music.cpp
  ${CMAKE_CURRENT_LIST_DIR}/kit_fonts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/kit_data.cpp)
target_compile_features(kit_tests PRIVATE cxx_std_20)
target_compile_options(kit_tests PRIVATE ${GLOOB_WARNINGS})
target_compile_definitions(kit_tests PRIVATE GLOOB_KIT_DIR="${GLOOB_PROGRAM_DIR}")
target_link_libraries(kit_tests PRIVATE GTest::gtest_main PkgConfig::GLOOB_KIT_TEST_LIBS)
# The tests run on the generated kit, so they are built after it.
foreach(kit_target gloob_sounds gloob_music gloob_fonts gloob_data)
  if(TARGET ${kit_target})
    add_dependencies(kit_tests ${kit_target})
  endif()
endforeach()
set_target_properties(kit_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
gtest_discover_tests(kit_tests)
