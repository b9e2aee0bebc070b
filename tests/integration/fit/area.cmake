# The windows' fit at a device pixel ratio of 2 (a 4K screen at 200 %): the same test
# program as at ratio 1, its fit tests only.
add_test(NAME window_fit_scale_2 COMMAND tests_ui_shell --gtest_filter=WindowFit*)
set_tests_properties(window_fit_scale_2 PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_SCALE_FACTOR=2"
                                                   TIMEOUT 120)
