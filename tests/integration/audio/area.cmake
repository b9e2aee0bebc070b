# Real audio through a JACK server (started by scripts/peers/jackd.sh): a tone client of
# the test's own plays into the program's PortAudio input.
pkg_check_modules(JACK QUIET IMPORTED_TARGET jack)
if(JACK_FOUND)
  add_executable(integration_audio ${CMAKE_CURRENT_LIST_DIR}/audio_jack_test.cpp
                                   ${CMAKE_CURRENT_LIST_DIR}/trigger_jack_test.cpp
                                   ${CMAKE_CURRENT_LIST_DIR}/playlist_sound_jack_test.cpp)
  target_include_directories(integration_audio PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../..)
  target_link_libraries(integration_audio PRIVATE orvane_engine PkgConfig::JACK GTest::gtest GTest::gtest_main)
  gtest_discover_tests(integration_audio DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
elseif(DEFINED ENV{CI})
  # Under CI a test left out would pass unnoticed.
  message(FATAL_ERROR "JACK development files not found (scripts/setup installs libjack-jackd2-dev)")
else()
  message(STATUS "JACK development files not found: the audio integration test is not built")
endif()
