# The update check through Qt Network against scripted HTTP and HTTPS servers on
# 127.0.0.1 inside the test; the HTTPS certificate is made by the test with openssl.
add_executable(integration_update ${CMAKE_CURRENT_LIST_DIR}/update_http_test.cpp)
target_include_directories(integration_update PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../..)
set_target_properties(integration_update PROPERTIES AUTOMOC ON)
target_link_libraries(integration_update PRIVATE orvane_ui Qt6::Network Qt6::Test GTest::gtest)
gtest_discover_tests(integration_update DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
