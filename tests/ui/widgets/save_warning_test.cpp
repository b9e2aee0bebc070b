/*
 * Drives a warning label purely through an observable string: non-empty text shows it, empty text
 * hides it.
 */
#include "ui/widgets/save_warning.h"

#include <QWidget>
#include <memory>

#include "ui/ui_test_support.h"

namespace orvane {
namespace {

class SaveWarningTest : public ::testing::Test {
protected:
    SaveWarningTest() { testing::qt_app(); }
};

TEST_F(SaveWarningTest, ShownWithTheWarningUntilItIsCleared) {
    Observable<std::string> warning{""};
    auto window = std::make_unique<QWidget>();
    QLabel* label = make_save_warning(window.get(), warning);
    // isVisible is false for any child of a hidden window, so the window must be shown first for
    // the checks to mean anything.
    window->show();
    EXPECT_FALSE(label->isVisible());
    warning.set("NOT SAVED: Cue file v7_session_cues.json");
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(label->text(), "NOT SAVED: Cue file v7_session_cues.json");
    EXPECT_TRUE(label->toolTip().contains("kept in memory"));
    warning.set("");
    EXPECT_FALSE(label->isVisible());
    // Destroyed before the value, the label stops listening.
    window.reset();
    // No expectation follows: a listener left behind would touch the deleted label here.
    warning.set("NOT SAVED: Playlist list.json");
}

}  // namespace
}  // namespace orvane
