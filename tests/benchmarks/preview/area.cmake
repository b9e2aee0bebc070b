# Building and painting pattern previews: one cue-grid tile and a grid of 72.
add_executable(preview_benchmark ${CMAKE_CURRENT_LIST_DIR}/preview_benchmark.cpp)
target_link_libraries(preview_benchmark PRIVATE orvane_ui benchmark::benchmark)
