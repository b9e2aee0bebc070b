# Renders the main window offscreen into a PNG, to look at it.
add_executable(orvane_window_shot ${CMAKE_CURRENT_LIST_DIR}/window_shot.cpp)
target_link_libraries(orvane_window_shot PRIVATE orvane_ui)
