# The Settings window against real peers: its auto-calibration listening to a tone
# played through the JACK server of scripts/peers/jackd.sh, and Find Nodes answered by
# OLA in a network namespace of its own, reached over a veth pair.
pkg_check_modules(JACK QUIET IMPORTED_TARGET jack)
if(JACK_FOUND)
  add_executable(integration_settings_audio ${CMAKE_CURRENT_LIST_DIR}/calibration_jack_test.cpp
                                            ${CMAKE_CURRENT_LIST_DIR}/../../support/jack_peer.cpp)
  target_include_directories(integration_settings_audio PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../..)
  target_link_libraries(integration_settings_audio PRIVATE orvane_ui Qt6::Test PkgConfig::JACK GTest::gtest
                        GTest::gtest_main)
  gtest_discover_tests(integration_settings_audio DISCOVERY_TIMEOUT 60
                       PROPERTIES TIMEOUT 120 ENVIRONMENT "QT_QPA_PLATFORM=offscreen" RESOURCE_LOCK jack_peer)
elseif(DEFINED ENV{CI})
  message(FATAL_ERROR "JACK development files not found (scripts/setup installs libjack-jackd2-dev)")
endif()

add_executable(integration_settings_ola ${CMAKE_CURRENT_LIST_DIR}/ola_find_nodes_test.cpp)
target_include_directories(integration_settings_ola PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../..)
target_link_libraries(integration_settings_ola PRIVATE orvane_core GTest::gtest GTest::gtest_main)
add_test(NAME integration_settings_ola_find_nodes
         COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/in_veth_with_olad.sh $<TARGET_FILE:integration_settings_ola>
                 --gtest_filter=OlaFindNodes.OlaAnswersTheUnicastPollAndIsListed)
set_tests_properties(integration_settings_ola_find_nodes PROPERTIES SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]"
                     TIMEOUT 120)
# OLA on the same computer, on loopback only, holding port 6454 itself.
add_test(NAME integration_settings_ola_find_nodes_local
         COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/in_loopback_with_olad.sh $<TARGET_FILE:integration_settings_ola>
                 --gtest_filter=OlaFindNodes.OlaOnTheSameComputerIsListed)
set_tests_properties(integration_settings_ola_find_nodes_local PROPERTIES SKIP_REGULAR_EXPRESSION
                     "\\[  SKIPPED \\]" TIMEOUT 120)
