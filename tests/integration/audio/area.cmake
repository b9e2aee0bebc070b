# Real audio through a JACK server (started by scripts/peers/jackd.sh): a tone client of
# the test's own plays into the program's PortAudio input.
pkg_check_modules(JACK QUIET IMPORTED_TARGET jack)
if(JACK_FOUND)
  add_executable(integration_audio ${CMAKE_CURRENT_LIST_DIR}/audio_jack_test.cpp
                                   ${CMAKE_CURRENT_LIST_DIR}/trigger_jack_test.cpp
                                   ${CMAKE_CURRENT_LIST_DIR}/playlist_sound_jack_test.cpp
                                   ${CMAKE_CURRENT_LIST_DIR}/../../support/jack_peer.cpp)
  target_include_directories(integration_audio PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../..)
  target_link_libraries(integration_audio PRIVATE orvane_engine PkgConfig::JACK GTest::gtest GTest::gtest_main)
  # One test at a time on the peer: another test's clients coming and going would hold the
  # graph this one measures on.
  gtest_discover_tests(integration_audio DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120 RESOURCE_LOCK jack_peer)

  # The whole console on a JACK server of the test's own that is killed under it, read on
  # the wire, in a loopback-only network namespace when it may make one.
  add_executable(orvane_audio_console_harness ${CMAKE_CURRENT_LIST_DIR}/audio_console_harness.cpp)
  target_link_libraries(orvane_audio_console_harness PRIVATE orvane_ui)
  add_executable(integration_audio_server ${CMAKE_CURRENT_LIST_DIR}/server_death_test.cpp
                                          ${CMAKE_CURRENT_LIST_DIR}/rates_jack_test.cpp)
  target_include_directories(integration_audio_server PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../..)
  target_compile_definitions(integration_audio_server
                             PRIVATE ORVANE_AUDIO_HARNESS="$<TARGET_FILE:orvane_audio_console_harness>")
  target_link_libraries(integration_audio_server PRIVATE orvane_engine PkgConfig::JACK GTest::gtest GTest::gtest_main)
  add_dependencies(integration_audio_server orvane_audio_console_harness)
  add_test(NAME integration_audio_server
           COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/../artnet/in_loopback_netns.sh $<TARGET_FILE:integration_audio_server>)
  set_tests_properties(integration_audio_server PROPERTIES TIMEOUT 400)
elseif(DEFINED ENV{CI})
  # Under CI a test left out would pass unnoticed.
  message(FATAL_ERROR "JACK development files not found (scripts/setup installs libjack-jackd2-dev)")
else()
  message(STATUS "JACK development files not found: the audio integration test is not built")
endif()
