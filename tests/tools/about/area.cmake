# Renders the About window offscreen into a PNG, to look at it.
add_executable(orvane_about_shot ${CMAKE_CURRENT_LIST_DIR}/about_shot.cpp)
target_link_libraries(orvane_about_shot PRIVATE orvane_ui)
