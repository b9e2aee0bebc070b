/*
 * Tests the fixture configuration panel, mostly on its own without a main window. A row's source
 * is first picked in its selector and then acted on by one of two buttons: one copies and keeps
 * the link, the other copies once. Results are read from the fixtures, the status line and the
 * recorded dialogs. The remaining fields are checked in both directions, from widget to live value
 * and back, and the last test opens the panel through the window's command.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

#include "console/app.h"
#include "ui/live/fixture_config_window.h"
#include "ui/shell/main_window.h"
#include "ui/ui_test_support.h"

namespace orvane {
namespace {

class FixtureConfigTest : public testing::UiTest {
protected:
    FixtureConfigTest() { panel.show(); }

    // Rows count from zero and the names from one, so choose(1, "Fixture 1") picks the first
    // fixture as source for the second. Picking only prepares the row; the tests press a button
    // afterwards to act on it.
    void choose(int row, const QString& text) { panel.rows[row].link_from->setCurrentText(text); }
    void press(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

    // The panel has no parent and is destroyed with this class, before the base class's app that
    // it refers to.
    FixtureConfigPanel panel{nullptr, *app};
};

TEST_F(FixtureConfigTest, ApplyLinkCopiesTheSourceAndShowsTheLink) {
    fixture(0).set("x_pos", 40);
    fixture(0).set("color", 22);
    fixture(0).ilda_x_offset.set(20);
    fixture(0).ilda_y_offset.set(-5);
    choose(1, "Fixture 1");
    press(panel.rows[1].apply_link);
    EXPECT_TRUE(fixture(1).link_enabled.get());
    EXPECT_EQ(fixture(1).link_source.get(), 0);
    EXPECT_EQ(fixture(1).get("x_pos"), 40);
    EXPECT_EQ(fixture(1).get("color"), 22);
    EXPECT_EQ(fixture(1).ilda_x_offset.get(), 20);
    EXPECT_EQ(panel.rows[1].ilda_x->value(), 20);
    EXPECT_EQ(panel.rows[1].ilda_y->value(), -5);
    EXPECT_EQ(app->status.get(), "Fixture 2 linked from Fixture 1.");
    EXPECT_EQ(panel.rows[1].link_from->currentText(), "Fixture 1");

    // The copy happened at the press, so this later write can reach fixture 2 only through the
    // live link.
    fixture(0).set("y_pos", 10);  // the follower follows from now on
    EXPECT_EQ(fixture(1).get("y_pos"), 10);

    choose(1, "None");
    press(panel.rows[1].apply_link);
    EXPECT_FALSE(fixture(1).link_enabled.get());
    EXPECT_EQ(app->status.get(), "Fixture 2 link disabled.");
}

// Fixture 1 follows 3 and fixture 2 follows 1. Letting fixture 1 follow 2 would then give the
// circle 1, 2, 1, so the request is refused and source index 2 stays.
TEST_F(FixtureConfigTest, ApplyLinkRefusedForACycleKeepsTheOldLink) {
    choose(0, "Fixture 3");
    press(panel.rows[0].apply_link);  // fixture 1 follows fixture 3
    choose(1, "Fixture 1");
    press(panel.rows[1].apply_link);  // fixture 2 follows fixture 1
    choose(0, "Fixture 2");
    press(panel.rows[0].apply_link);  // would close the circle
    ASSERT_FALSE(dialogs.shown.empty());
    EXPECT_EQ(dialogs.shown.back().kind, "warning");
    EXPECT_EQ(dialogs.shown.back().title, "Link blocked");
    EXPECT_EQ(dialogs.shown.back().text, "Link blocked because it would create a circular fixture link.");
    EXPECT_TRUE(fixture(0).link_enabled.get());
    EXPECT_EQ(fixture(0).link_source.get(), 2);
    // After a refusal the selector reads None although the fixture still follows its old source;
    // the link itself has to be read from the fixture.
    EXPECT_EQ(panel.rows[0].link_from->currentText(), "None");
}

TEST_F(FixtureConfigTest, CopyOnceCopiesWithoutTouchingTheLinks) {
    fixture(2).set("size", 200);
    fixture(1).link_x_pos.set(false);
    choose(1, "Fixture 3");
    press(panel.rows[1].copy_once);
    EXPECT_EQ(fixture(1).get("size"), 200);
    EXPECT_FALSE(fixture(1).link_enabled.get());
    // A source of -1 stands for no link, and a single copy must leave it so.
    EXPECT_EQ(fixture(1).link_source.get(), -1);
    EXPECT_EQ(app->status.get(), "Fixture 2 copied from Fixture 3.");

    choose(3, "None");
    press(panel.rows[3].copy_once);
    EXPECT_EQ(dialogs.shown.back().title, "Copy Once");
    EXPECT_EQ(dialogs.shown.back().text, "Select a source fixture first.");
    // Row 3 is fixture 4 itself, so this is the refusal of a copy from a fixture onto itself.
    choose(3, "Fixture 4");
    press(panel.rows[3].copy_once);
    EXPECT_EQ(dialogs.shown.back().title, "Copy blocked");
}

TEST_F(FixtureConfigTest, FieldsAreBoundToTheLiveValues) {
    panel.rows[1].address->setValue(10);
    EXPECT_EQ(fixture(1).start(), 10);
    // With 16 channels from address 10, fixture 2 covers 10 to 25 and shares 10 to 16 with fixture
    // 1, which covers 1 to 16.
    EXPECT_EQ(app->profile.patch.get(), "PATCH WARNING: F1/F2 overlap | F1 1-16  F2 10-25  F3 33-48  F4 49-64");
    fixture(3).start_var.set(100);
    EXPECT_EQ(panel.rows[3].address->value(), 100);

    panel.rows[2].enabled->setChecked(false);
    EXPECT_FALSE(fixture(2).enabled.get());
    panel.rows[0].ilda_auto->setChecked(false);
    EXPECT_FALSE(fixture(0).ilda_calibration_enabled.get());
    panel.rows[0].ilda_y->setValue(-127);
    EXPECT_EQ(fixture(0).ilda_y_offset.get(), -127);
    panel.clone_cue_data->setChecked(true);
    EXPECT_TRUE(app->cues.clone_copy_cue_data.get());

    const QStringList labels = {"Random", "Master", "Size",    "Scale",   "X Pos",
                                "Y Pos",  "Rotate", "X Scale", "Y Scale", "ILDA Offset"};
    // Ten link switches for each of four fixtures make 40 boxes. The second loop takes away each
    // unchecked Y Scale box, so switching off link_rot_y on one fixture must leave 39.
    int switches = 0;
    for (QCheckBox* box : panel.findChildren<QCheckBox*>()) switches += labels.contains(box->text()) ? 1 : 0;
    EXPECT_EQ(switches, 40);
    fixture(2).link_rot_y.set(false);
    for (QCheckBox* box : panel.findChildren<QCheckBox*>()) {
        if (box->text() == "Y Scale" && !box->isChecked()) --switches;
    }
    EXPECT_EQ(switches, 39);  // the box shows the switch
}

TEST_F(FixtureConfigTest, TheLinkSelectorFollowsLinkChangesMadeElsewhere) {
    fixture(3).link_source.set(1);
    fixture(3).link_enabled.set(true);
    EXPECT_EQ(panel.rows[3].link_from->currentText(), "Fixture 2");
    // Clearing the enabled flag is enough to bring back None; the source is not reset here.
    fixture(3).link_enabled.set(false);
    EXPECT_EQ(panel.rows[3].link_from->currentText(), "None");
}

TEST_F(FixtureConfigTest, TheWindowOpensAndClosesFromItsCommand) {
    MainWindow window(*app);
    window.show();
    window.commands().run(Command::open_fixture_config);
    QWidget* tools = window.popouts().find("fixture_tools");
    ASSERT_NE(tools, nullptr);
    EXPECT_EQ(tools->windowTitle(), "Orvane Studio Fixture Config");
    EXPECT_EQ(tools->minimumSize(), QSize(640, 360));  // smaller than its content, which scrolls
    EXPECT_NE(tools->findChild<FixtureConfigPanel*>(), nullptr);
    window.commands().run(Command::open_fixture_config);
    // Pending events are run before the lookup, so that anything the closing has queued is
    // finished.
    QApplication::processEvents();
    EXPECT_EQ(window.popouts().find("fixture_tools"), nullptr);
}

}  // namespace
}  // namespace orvane
