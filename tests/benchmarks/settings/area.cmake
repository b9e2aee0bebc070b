# Costs of the Pattern Library page and the Settings window (not registered with ctest):
# first display of each pattern tab, click to frame on the wire, the interface thread's
# share taken by the open Settings window, and the frame stream while its meter runs.
add_executable(orvane_settings_probe ${CMAKE_CURRENT_LIST_DIR}/settings_probe.cpp)
target_include_directories(orvane_settings_probe PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../..)
target_link_libraries(orvane_settings_probe PRIVATE orvane_ui)
