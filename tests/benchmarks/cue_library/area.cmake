# A show-size cue library (built, not registered with ctest):
#   cue_library_probe make full|small COUNT   writes the session cue file into $HOME
#   cue_library_probe run                     starts the console on it: time to the first
#                                             painted frame and resident memory
#   cue_library_probe resave                  reads it as the start-up does and writes it
#                                             back in place (the bytes must not change)
add_executable(cue_library_probe ${CMAKE_CURRENT_LIST_DIR}/cue_library_probe.cpp)
target_include_directories(cue_library_probe PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(cue_library_probe PRIVATE orvane_ui)
#   cue_stall_probe [repeats]                 with the library "make" wrote: how long the
#                                             interface thread is held by a capture, a
#                                             Refresh Grid and a fire, and Space to the
#                                             first dark frame posted just after each
add_executable(cue_stall_probe ${CMAKE_CURRENT_LIST_DIR}/cue_stall_probe.cpp)
target_include_directories(cue_stall_probe PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(cue_stall_probe PRIVATE orvane_ui Threads::Threads)
