# The engine's frames received by a real Art-Net node: the OLA daemon started by
# scripts/peers/olad.sh. The whole program runs inside olad's network namespace.
add_executable(integration_artnet ${CMAKE_CURRENT_LIST_DIR}/olad_receiver_test.cpp)
target_include_directories(integration_artnet PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../..)
target_link_libraries(integration_artnet PRIVATE orvane_engine GTest::gtest GTest::gtest_main)
add_test(NAME integration_artnet_olad
         COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/in_olad_netns.sh $<TARGET_FILE:integration_artnet>)
set_tests_properties(integration_artnet_olad PROPERTIES SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]" TIMEOUT 120)
