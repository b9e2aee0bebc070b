# Cue grid rebuilds (built, not registered with ctest):
#   cues_grid_rebuild   the Cue Player grid rebuilt offscreen with 73 tiles, 72 tiles with
#                       thumbnails and 2,000 tiles, while the output streams to 127.0.0.1
add_executable(cues_grid_rebuild ${CMAKE_CURRENT_LIST_DIR}/grid_rebuild.cpp)
target_include_directories(cues_grid_rebuild PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../..)
target_link_libraries(cues_grid_rebuild PRIVATE orvane_ui)
