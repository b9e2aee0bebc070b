# Renders the Pattern Library page, every Settings page and the Advanced DMX rows in
# their three highlight states offscreen into PNG files, to look at them.
add_executable(orvane_settings_shot ${CMAKE_CURRENT_LIST_DIR}/settings_shot.cpp)
target_include_directories(orvane_settings_shot PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../..)
target_link_libraries(orvane_settings_shot PRIVATE orvane_ui)
