# The HTTP client, the version check and the crash reporter, against a small
# HTTP server of the tests' own on a loopback port.
gloob_add_tests(gloob_network_tests
  network/test_CrashReport.cpp
  network/test_VersionChecker.cpp
  network/test_WebClient.cpp
)
# The crash report's game journal is checked by unpacking it.
find_package(ZLIB REQUIRED)
target_link_libraries(gloob_network_tests PRIVATE ZLIB::ZLIB)
