# Cost of the block analysis, as a share of each block's real-time duration. Built, not
# registered with ctest: run build/tests/bench_audio_analysis by hand.
add_executable(bench_audio_analysis ${CMAKE_CURRENT_LIST_DIR}/analysis_benchmark.cpp)
target_link_libraries(bench_audio_analysis PRIVATE orvane_engine)

# Onset to wire per rate and block size on JACK servers of its own: run
# build/tests/orvane_onset_probe by hand (about four minutes). The console's CPU while
# listening, against floors of the same run: tests/benchmarks/audio/cpu_probe.sh BUILD_DIR
# (about six minutes; as an ordinary account in a loopback-only namespace).
pkg_check_modules(JACK QUIET IMPORTED_TARGET jack)
if(JACK_FOUND)
  add_executable(orvane_onset_probe ${CMAKE_CURRENT_LIST_DIR}/onset_probe.cpp)
  target_include_directories(orvane_onset_probe PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../..)
  target_compile_definitions(orvane_onset_probe
                             PRIVATE ORVANE_AUDIO_HARNESS="$<TARGET_FILE:orvane_audio_console_harness>")
  target_link_libraries(orvane_onset_probe PRIVATE PkgConfig::JACK)
  add_dependencies(orvane_onset_probe orvane_audio_console_harness)
  add_executable(orvane_audio_cpu_probe ${CMAKE_CURRENT_LIST_DIR}/cpu_probe.cpp)
  target_include_directories(orvane_audio_cpu_probe PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../..)
  target_compile_definitions(orvane_audio_cpu_probe
                             PRIVATE ORVANE_AUDIO_HARNESS="$<TARGET_FILE:orvane_audio_console_harness>")
  target_link_libraries(orvane_audio_cpu_probe PRIVATE PkgConfig::JACK)
  add_dependencies(orvane_audio_cpu_probe orvane_audio_console_harness)
endif()
