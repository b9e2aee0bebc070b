# libFuzzer target for the main configuration loader; Clang only (the default GCC build
# skips it). Build and run it as tests/tools/fuzz_config/README.md shows.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  set(FUZZ_FLAGS -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  # The engine again, with coverage and sanitizers, so the fuzzer sees inside the loader.
  get_target_property(FUZZ_ENGINE_SOURCES orvane_engine SOURCES)
  get_target_property(FUZZ_ENGINE_LINKS orvane_engine LINK_LIBRARIES)
  add_library(orvane_engine_fuzz STATIC EXCLUDE_FROM_ALL ${FUZZ_ENGINE_SOURCES})
  target_include_directories(orvane_engine_fuzz PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(orvane_engine_fuzz PUBLIC ${FUZZ_ENGINE_LINKS})
  target_compile_options(orvane_engine_fuzz PRIVATE ${FUZZ_FLAGS})

  add_executable(fuzz_main_config EXCLUDE_FROM_ALL ${CMAKE_CURRENT_LIST_DIR}/fuzz_main_config.cpp)
  target_include_directories(fuzz_main_config PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_compile_options(fuzz_main_config PRIVATE ${FUZZ_FLAGS})
  target_link_libraries(fuzz_main_config PRIVATE orvane_engine_fuzz)
  target_link_options(fuzz_main_config PRIVATE -fsanitize=fuzzer,address,undefined)
endif()
