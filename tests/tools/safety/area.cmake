# Renders the main window and the Cue Player pop-out offscreen, armed or not, to look at
# the output's state and the panic controls at a given size.
add_executable(orvane_safety_shot ${CMAKE_CURRENT_LIST_DIR}/safety_shot.cpp)
target_link_libraries(orvane_safety_shot PRIVATE orvane_ui)
