# libFuzzer target for the main configuration loader. Clang only: the default GCC build
# skips it. For coverage inside the engine, configure a build of its own with the
# instrumentation on everything (README.md beside this file):
#   CC=clang CXX=clang++ cmake -S . -B build-fuzz \
#     -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined"
#   cmake --build build-fuzz --target fuzz_main_config
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  add_executable(fuzz_main_config EXCLUDE_FROM_ALL ${CMAKE_CURRENT_LIST_DIR}/fuzz_main_config.cpp)
  target_include_directories(fuzz_main_config PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(fuzz_main_config PRIVATE orvane_engine)
  target_compile_options(fuzz_main_config PRIVATE -fsanitize=fuzzer)
  target_link_options(fuzz_main_config PRIVATE -fsanitize=fuzzer)
endif()
