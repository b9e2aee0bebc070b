# Renders the Cue Player page with a library of sample cues, or the Cue Builder page,
# offscreen into a PNG, to look at them.
add_executable(orvane_cue_pages_shot ${CMAKE_CURRENT_LIST_DIR}/cue_pages_shot.cpp)
target_link_libraries(orvane_cue_pages_shot PRIVATE orvane_ui)
