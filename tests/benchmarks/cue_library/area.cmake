# A show-size cue library (built, not registered with ctest):
#   cue_library_probe make full|small COUNT   writes the session cue file into $HOME
#   cue_library_probe run                     starts the console on it: time to the first
#                                             painted frame and resident memory
add_executable(cue_library_probe ${CMAKE_CURRENT_LIST_DIR}/cue_library_probe.cpp)
target_include_directories(cue_library_probe PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(cue_library_probe PRIVATE orvane_ui)
