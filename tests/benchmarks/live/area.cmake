# Live-page latency (built, not registered with ctest):
#   live_slider_latency   a fixture page slider moved 1000 times with output live; time
#                         from the slider's value change to the datagram on loopback
add_executable(live_slider_latency ${CMAKE_CURRENT_LIST_DIR}/slider_latency.cpp)
target_include_directories(live_slider_latency PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../..)
target_link_libraries(live_slider_latency PRIVATE orvane_ui)
