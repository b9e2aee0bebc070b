# MIDI profile measurements (built, not registered with ctest):
#   midi_profile_probe  loading and saving a 1,000-mapping profile, then, with a JACK server
#                       (scripts/peers/jackd.sh), 2,000 CC messages a second for 10 s from
#                       the simulated controller into the console with the main, MIDI Config
#                       and MIDI Debug windows open: messages sent, received and dropped, the
#                       cost of pump passes and the frame stream's timing on loopback.
# The simulated controller's library comes from tests/integration/midi (read later).
pkg_check_modules(JACK QUIET IMPORTED_TARGET jack)
if(JACK_FOUND)
  add_executable(midi_profile_probe ${CMAKE_CURRENT_LIST_DIR}/profile_probe.cpp)
  target_include_directories(midi_profile_probe PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../..
                                                        ${CMAKE_CURRENT_LIST_DIR}/../output)
  target_link_libraries(midi_profile_probe PRIVATE orvane_ui orvane_jack_controller Threads::Threads)
endif()
