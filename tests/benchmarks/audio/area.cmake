# Cost of the block analysis, as a share of each block's real-time duration. Built, not
# registered with ctest: run build/tests/bench_audio_analysis by hand.
add_executable(bench_audio_analysis ${CMAKE_CURRENT_LIST_DIR}/analysis_benchmark.cpp)
target_link_libraries(bench_audio_analysis PRIVATE orvane_engine)

# Onset to wire per rate and block size, and CPU while listening, on JACK servers of its
# own: run build/tests/orvane_onset_probe by hand (about four minutes).
pkg_check_modules(JACK QUIET IMPORTED_TARGET jack)
if(JACK_FOUND)
  add_executable(orvane_onset_probe ${CMAKE_CURRENT_LIST_DIR}/onset_probe.cpp)
  target_include_directories(orvane_onset_probe PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../..)
  target_compile_definitions(orvane_onset_probe
                             PRIVATE ORVANE_AUDIO_HARNESS="$<TARGET_FILE:orvane_audio_console_harness>")
  target_link_libraries(orvane_onset_probe PRIVATE PkgConfig::JACK)
  add_dependencies(orvane_onset_probe orvane_audio_console_harness)
endif()
