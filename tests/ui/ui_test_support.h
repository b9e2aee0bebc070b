#pragma once
// Widget tests: one offscreen QApplication for the whole test program, and an App on
// virtual time whose frames can only go to 127.0.0.1.
#include <QApplication>
#include <QTest>

#include "support/app_fixture.h"

namespace orvane::testing {

inline QApplication& qt_app() {
    static int argc = 1;
    static char name[] = "tests_ui";
    static char* argv[] = {name, nullptr};
    // Never destroyed: widgets of every test share it, as in the program.
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *app;
}

class UiTest : public AppTest {
protected:
    UiTest() { qt_app(); }
};

}  // namespace orvane::testing
