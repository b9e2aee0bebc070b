# The windows' fit at a device pixel ratio of 2 (a 4K screen at 200 %): the same test
# program as at ratio 1, its fit tests only.
add_test(NAME window_fit_scale_2 COMMAND tests_ui_shell --gtest_filter=WindowFit*)
set_tests_properties(window_fit_scale_2 PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_SCALE_FACTOR=2"
                                                   TIMEOUT 120)

# ARM, PANIC, the master and a cue tile found by accessible name over AT-SPI and pressed,
# as a screen reader or a desktop test tool does.
add_test(NAME integration_atspi
         COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/integration/artnet/in_loopback_netns.sh sh
                 ${CMAKE_CURRENT_LIST_DIR}/atspi_test.sh $<TARGET_FILE:orvane-studio>
                 ${CMAKE_CURRENT_LIST_DIR}/atspi_press.py)
set_tests_properties(integration_atspi PROPERTIES SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]" TIMEOUT 120)
