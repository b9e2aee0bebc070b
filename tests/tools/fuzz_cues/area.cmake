# libFuzzer target for the cue file loader and recall. Clang only: the default GCC build
# skips it. For coverage inside the engine, configure a build of its own with the
# instrumentation on everything (README.md beside this file).
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  add_executable(fuzz_cue_file EXCLUDE_FROM_ALL ${CMAKE_CURRENT_LIST_DIR}/fuzz_cue_file.cpp)
  target_include_directories(fuzz_cue_file PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(fuzz_cue_file PRIVATE orvane_engine)
  target_compile_options(fuzz_cue_file PRIVATE -fsanitize=fuzzer)
  target_link_options(fuzz_cue_file PRIVATE -fsanitize=fuzzer)
endif()
