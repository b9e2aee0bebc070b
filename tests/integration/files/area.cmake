# A whole session under a system-call trace, for each way a main configuration can name a
# file outside the data folders.
add_executable(integration_files_probe ${CMAKE_CURRENT_LIST_DIR}/files_probe.cpp)
target_include_directories(integration_files_probe PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../..)
target_link_libraries(integration_files_probe PRIVATE orvane_engine)
add_test(NAME integration_files_stay_home
         COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/../artnet/in_loopback_netns.sh sh ${CMAKE_CURRENT_LIST_DIR}/files_stay_home.sh
                 $<TARGET_FILE:integration_files_probe>)
set_tests_properties(integration_files_stay_home PROPERTIES SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]" TIMEOUT 120)
