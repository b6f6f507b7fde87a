# Tests of the generated texture kit: every texture of the manifest exists once
# (letter case ignored), decodes as an 8-bit PNG of the listed size, strips cut
# into whole frames, tinted layers are grey and the images whose size the game
# layout fixes have that size. Include this file from a tests CMakeLists;
# it needs GLOOB_PROGRAM_DIR (the folder the generators write into).
find_package(GTest REQUIRED)
find_package(PNG REQUIRED)
include(GoogleTest)
if(NOT DEFINED GLOOB_PROGRAM_DIR)
  set(GLOOB_PROGRAM_DIR ${CMAKE_BINARY_DIR}/bin)
endif()

add_executable(gloob_texture_tests
  ${CMAKE_CURRENT_LIST_DIR}/textures_support.cpp
  ${CMAKE_CURRENT_LIST_DIR}/textures_files_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/textures_art_test.cpp)
get_filename_component(GLOOB_TEXTURE_TEST_MANIFEST ${CMAKE_CURRENT_LIST_DIR}/../../assets/textures/manifest.txt ABSOLUTE)
target_compile_definitions(gloob_texture_tests PRIVATE
  GLOOB_TEXTURE_MANIFEST="${GLOOB_TEXTURE_TEST_MANIFEST}"
  GLOOB_TEXTURE_PROGRAM_DIR="${GLOOB_PROGRAM_DIR}")
target_compile_features(gloob_texture_tests PRIVATE cxx_std_20)
target_compile_options(gloob_texture_tests PRIVATE -Wall -Wextra)
target_link_libraries(gloob_texture_tests PRIVATE GTest::gtest_main PNG::PNG)
# Test programs stay out of the program folder that ships.
set_target_properties(gloob_texture_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
if(TARGET gloob_textures)
  # The textures must be painted before the tests look at them.
  add_dependencies(gloob_texture_tests gloob_textures)
endif()
gtest_discover_tests(gloob_texture_tests DISCOVERY_MODE PRE_TEST)
