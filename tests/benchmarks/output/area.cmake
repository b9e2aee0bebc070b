# Output benchmarks (built, not registered with ctest):
#   bench_output_frame   Google Benchmark of building and encoding one frame
#   output_rate_probe    the frame loop on the real Qt event loop, received on loopback
add_executable(bench_output_frame ${CMAKE_CURRENT_LIST_DIR}/frame_benchmark.cpp)
target_include_directories(bench_output_frame PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../..)
target_link_libraries(bench_output_frame PRIVATE orvane_engine benchmark::benchmark)

add_executable(output_rate_probe ${CMAKE_CURRENT_LIST_DIR}/rate_probe.cpp)
target_include_directories(output_rate_probe PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../..)
target_link_libraries(output_rate_probe PRIVATE orvane_ui Threads::Threads)

#   output_window_probe  the frame stream with the whole main window shown: idle, busy
#                        (page flips, a moving slider) and a 500 ms block of the window
add_executable(output_window_probe ${CMAKE_CURRENT_LIST_DIR}/window_rate_probe.cpp)
target_include_directories(output_window_probe PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../..)
target_link_libraries(output_window_probe PRIVATE orvane_ui Threads::Threads)

#   floor_sender         the machine's floor beside it: sleeps to absolute deadlines and
#                        sends one 530-byte datagram to 127.0.0.1 at each (output_window_probe
#                        runs it with ORVANE_FLOOR_SENDER; timing_matrix.sh runs the table)
add_executable(floor_sender ${CMAKE_CURRENT_LIST_DIR}/floor_sender.cpp)
