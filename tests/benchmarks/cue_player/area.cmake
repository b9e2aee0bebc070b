# Cue Player window (built, not registered with ctest):
#   cue_player_probe   its grid rebuilt with 500 cues, its poll's change check with 5,000
#                      cues, and the frame stream to 127.0.0.1 while its polls run
add_executable(cue_player_probe ${CMAKE_CURRENT_LIST_DIR}/cue_player_probe.cpp)
target_include_directories(cue_player_probe PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../..)
target_link_libraries(cue_player_probe PRIVATE orvane_ui Threads::Threads)
#   playlist_load_probe  Load Playlist with 300,000 entries: the longest interface stall,
#                      Space to the first dark frame, and the time until the table is full
add_executable(playlist_load_probe ${CMAKE_CURRENT_LIST_DIR}/playlist_load_probe.cpp)
target_include_directories(playlist_load_probe PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(playlist_load_probe PRIVATE orvane_ui Threads::Threads)
