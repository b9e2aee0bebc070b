# MIDI latency (built, not registered with ctest; needs the JACK peer):
#   midi_latency   knob messages from the simulated JACK controller to the ArtDmx datagram
#                  on loopback, with the main window shown and the output live; isolated
#                  messages at random gaps and a steady sweep, with and without the wake,
#                  and the cost of pump passes
pkg_check_modules(JACK QUIET IMPORTED_TARGET jack)
if(JACK_FOUND)
  add_executable(midi_latency ${CMAKE_CURRENT_LIST_DIR}/midi_latency.cpp
                              ${CMAKE_CURRENT_LIST_DIR}/../../integration/midi/jack_controller.cpp)
  target_include_directories(midi_latency PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../..
                                                  ${CMAKE_CURRENT_LIST_DIR}/../../integration/midi)
  target_link_libraries(midi_latency PRIVATE orvane_ui PkgConfig::JACK)
endif()

# The interface thread's longest holds while the MIDI layer loads and reconnects at
# start-up (built, not registered with ctest; run_midi_start.sh runs it on the JACK peer).
add_executable(midi_start_probe ${CMAKE_CURRENT_LIST_DIR}/midi_start_probe.cpp)
target_link_libraries(midi_start_probe PRIVATE orvane_ui)
