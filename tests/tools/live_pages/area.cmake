# Renders the Live Control page (16CH and 20CH), the Advanced DMX page and the Fixture
# Config window offscreen into PNG files, to look at them.
add_executable(orvane_live_pages_shot ${CMAKE_CURRENT_LIST_DIR}/live_pages_shot.cpp)
target_link_libraries(orvane_live_pages_shot PRIVATE orvane_ui)
