# The HTTP client, the version check and the crash reporter, against a small
# HTTP server of the tests' own on a loopback port.
gloob_add_tests(gloob_network_tests
  network/test_CrashReport.cpp
  network/test_VersionChecker.cpp
  network/test_WebClient.cpp
)
# The crash report's game journal is checked by unpacking it. (All three
# suites are Linux-only, so the Windows build has no such program.)
if(TARGET gloob_network_tests)
  find_package(ZLIB REQUIRED)
  target_link_libraries(gloob_network_tests PRIVATE ZLIB::ZLIB)
endif()
