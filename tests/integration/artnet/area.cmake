# The engine's frames received by a real Art-Net node: the OLA daemon started by
# scripts/peers/olad.sh. The whole program runs inside olad's network namespace.
add_executable(integration_artnet ${CMAKE_CURRENT_LIST_DIR}/olad_receiver_test.cpp)
target_include_directories(integration_artnet PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../..)
target_link_libraries(integration_artnet PRIVATE orvane_engine GTest::gtest GTest::gtest_main)
add_test(NAME integration_artnet_olad
         COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/in_olad_netns.sh $<TARGET_FILE:integration_artnet>)
set_tests_properties(integration_artnet_olad PROPERTIES SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]" TIMEOUT 120)

# The console as a real process ended by the close signals and by crashes, streaming to
# a receiver on 127.0.0.1, in a loopback-only network namespace when it may make one.
add_executable(orvane_console_harness ${CMAKE_CURRENT_LIST_DIR}/console_harness.cpp)
target_link_libraries(orvane_console_harness PRIVATE orvane_ui)
add_executable(integration_shutdown ${CMAKE_CURRENT_LIST_DIR}/shutdown_test.cpp)
target_include_directories(integration_shutdown PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../..)
target_compile_definitions(integration_shutdown
                           PRIVATE ORVANE_CONSOLE_HARNESS="$<TARGET_FILE:orvane_console_harness>"
                                   ORVANE_PROGRAM="$<TARGET_FILE:orvane-studio>")
target_link_libraries(integration_shutdown PRIVATE GTest::gtest GTest::gtest_main)
add_dependencies(integration_shutdown orvane_console_harness orvane-studio)
add_test(NAME integration_shutdown
         COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/in_loopback_netns.sh $<TARGET_FILE:integration_shutdown>)
set_tests_properties(integration_shutdown PROPERTIES TIMEOUT 180)
