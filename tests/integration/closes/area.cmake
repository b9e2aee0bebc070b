# The whole console with 5,000 full-state cues, closed twenty times by a window manager's
# close request under Xvfb, in a loopback-only network namespace when it may make one.
add_executable(integration_closes ${CMAKE_CURRENT_LIST_DIR}/twenty_closes_test.cpp)
target_include_directories(integration_closes PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../..)
target_compile_definitions(integration_closes PRIVATE ORVANE_PROGRAM="$<TARGET_FILE:orvane-studio>")
target_link_libraries(integration_closes PRIVATE orvane_engine xcb GTest::gtest GTest::gtest_main)
add_dependencies(integration_closes orvane-studio)
add_test(NAME integration_closes
         COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/../artnet/in_loopback_netns.sh sh ${CMAKE_CURRENT_LIST_DIR}/under_xvfb.sh
                 $<TARGET_FILE:integration_closes>)
set_tests_properties(integration_closes PROPERTIES SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]" TIMEOUT 600)
