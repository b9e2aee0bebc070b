# Memory over a long session (built, not registered with ctest):
#   orvane_soak_probe   the main window driven through thousands of page flips, slider
#                       drags and look changes, armed to 127.0.0.1, printing resident memory
add_executable(orvane_soak_probe ${CMAKE_CURRENT_LIST_DIR}/soak_probe.cpp)
target_include_directories(orvane_soak_probe PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../..)
target_link_libraries(orvane_soak_probe PRIVATE orvane_ui Qt6::Test)
