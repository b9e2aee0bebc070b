# Start-up time and resident memory of the whole console (not registered with ctest).
add_executable(orvane_startup_probe ${CMAKE_CURRENT_LIST_DIR}/startup_probe.cpp)
target_link_libraries(orvane_startup_probe PRIVATE orvane_ui)
add_executable(orvane_startup_bench ${CMAKE_CURRENT_LIST_DIR}/startup_bench.cpp)
target_compile_definitions(orvane_startup_bench PRIVATE
  ORVANE_STARTUP_PROBE="$<TARGET_FILE:orvane_startup_probe>"
  ORVANE_CUE_LIBRARY_PROBE="$<TARGET_FILE:cue_library_probe>")
add_dependencies(orvane_startup_bench orvane_startup_probe cue_library_probe)
