# Effect auto-trigger measurements (built, not registered with ctest):
#   orvane_trigger_probe   strobe edges and beat phase on the real Qt loop for 60 s, and
#                          the cost of one trigger tick with all 20 effects on auto
add_executable(orvane_trigger_probe ${CMAKE_CURRENT_LIST_DIR}/trigger_probe.cpp)
target_include_directories(orvane_trigger_probe PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../..)
target_link_libraries(orvane_trigger_probe PRIVATE orvane_ui Threads::Threads)
