# Real MIDI through a JACK server (started by scripts/peers/jackd.sh): a simulated
# controller of the test's own (jack_controller.*) plays into the program's RtMidi input
# and records what the program sends back. The library is for other MIDI tests and
# benchmarks as well.
pkg_check_modules(JACK QUIET IMPORTED_TARGET jack)
if(JACK_FOUND)
  add_library(orvane_jack_controller STATIC ${CMAKE_CURRENT_LIST_DIR}/jack_controller.cpp)
  target_include_directories(orvane_jack_controller PUBLIC ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(orvane_jack_controller PUBLIC PkgConfig::JACK)

  add_executable(integration_midi ${CMAKE_CURRENT_LIST_DIR}/midi_jack_test.cpp
                                  ${CMAKE_CURRENT_LIST_DIR}/midi_learn_widgets_test.cpp
                                  ${CMAKE_CURRENT_LIST_DIR}/midi_feedback_jack_test.cpp
                                  ${CMAKE_CURRENT_LIST_DIR}/midi_output_stall_test.cpp
                                  ${CMAKE_CURRENT_LIST_DIR}/../../support/jack_peer.cpp)
  target_include_directories(integration_midi PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../..)
  target_link_libraries(integration_midi PRIVATE orvane_ui orvane_jack_controller Qt6::Test GTest::gtest
                                                 GTest::gtest_main)
  gtest_discover_tests(integration_midi DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 120 ENVIRONMENT "QT_QPA_PLATFORM=offscreen" RESOURCE_LOCK jack_peer)
elseif(DEFINED ENV{CI})
  # Under CI a test left out would pass unnoticed.
  message(FATAL_ERROR "JACK development files not found (scripts/setup installs libjack-jackd2-dev)")
else()
  message(STATUS "JACK development files not found: the MIDI integration test is not built")
endif()
