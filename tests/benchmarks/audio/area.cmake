# Cost of the block analysis, as a share of each block's real-time duration. Built, not
# registered with ctest: run build/tests/bench_audio_analysis by hand.
add_executable(bench_audio_analysis ${CMAKE_CURRENT_LIST_DIR}/analysis_benchmark.cpp)
target_link_libraries(bench_audio_analysis PRIVATE orvane_engine)
