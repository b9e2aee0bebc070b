# The single-instance guard between real processes: a probe program that guards itself
# exactly as the console's entry point does, started, stopped and killed by the test.
add_executable(orvane_instance_probe ${CMAKE_CURRENT_LIST_DIR}/instance_probe.cpp)
target_link_libraries(orvane_instance_probe PRIVATE orvane_ui)
add_executable(integration_instance ${CMAKE_CURRENT_LIST_DIR}/instance_test.cpp)
target_link_libraries(integration_instance PRIVATE GTest::gtest GTest::gtest_main)
target_include_directories(integration_instance PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../..)
target_compile_definitions(integration_instance PRIVATE
  ORVANE_INSTANCE_PROBE="$<TARGET_FILE:orvane_instance_probe>")
add_dependencies(integration_instance orvane_instance_probe)
gtest_discover_tests(integration_instance DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)

# The real program's command line, without a display and beside a running copy.
add_executable(integration_command_line ${CMAKE_CURRENT_LIST_DIR}/command_line_test.cpp)
target_link_libraries(integration_command_line PRIVATE GTest::gtest GTest::gtest_main)
target_compile_definitions(integration_command_line PRIVATE ORVANE_PROGRAM="$<TARGET_FILE:orvane-studio>"
  ORVANE_INSTANCE_PROBE="$<TARGET_FILE:orvane_instance_probe>")
add_dependencies(integration_command_line orvane-studio orvane_instance_probe)
gtest_discover_tests(integration_command_line DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
