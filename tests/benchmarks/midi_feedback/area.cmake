# Controller feedback measurements (built, not registered with ctest):
#   midi_feedback_probe  a cue recall's feedback cost with 500 mappings; with a JACK server
#                        (scripts/peers/jackd.sh), a burst written straight to the port
#                        against the paced outbox, and an 8-knob flood end to end.
# The simulated controller's library comes from tests/integration/midi (read later).
pkg_check_modules(JACK QUIET IMPORTED_TARGET jack)
if(JACK_FOUND)
  add_executable(midi_feedback_probe ${CMAKE_CURRENT_LIST_DIR}/feedback_probe.cpp)
  target_include_directories(midi_feedback_probe PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../..)
  target_link_libraries(midi_feedback_probe PRIVATE orvane_engine orvane_jack_controller)
endif()
