# The cue library's costs: saving and loading 1,000 full-state cues, a fast-mode fire,
# and importing 5,000 cues into a library of 5,000.
add_executable(cue_benchmark ${CMAKE_CURRENT_LIST_DIR}/cue_benchmark.cpp)
target_include_directories(cue_benchmark PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(cue_benchmark PRIVATE orvane_engine benchmark::benchmark)
