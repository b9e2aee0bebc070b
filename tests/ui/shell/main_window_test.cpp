/*
 * Drives a shown main window built on the test's own app and checks the wiring in both directions:
 * some tests click or type and read the app's state, others change the state and read the widgets.
 * The tests cover keys, the notebook's optional tab, popouts and their stored geometry, the colour
 * toolbar, the master rail, MIDI learn, the layout at minimum size and the menus. GoogleTest makes
 * a fresh fixture for each test, so tabs, popouts and learn mode set in one do not reach the next.
 */
#include "ui/shell/main_window.h"

#include <QComboBox>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>

#include "console/app.h"
#include "persistence/window_geometry.h"
#include "ui/shell/top_color_mode_control.h"
#include "ui/ui_test_support.h"
#include "ui/widgets/channel_scale.h"
#include "ui/widgets/styles.h"

namespace orvane {
namespace {

class MainWindowTest : public testing::UiTest {
protected:
    // A widget in a hidden window cannot take the keyboard focus, so the window is shown before
    // the key tests call setFocus().
    MainWindowTest() { window.show(); }
    ~MainWindowTest() override { window.hide(); }

    QStringList tab_texts() const {
        QStringList texts;
        for (int i = 0; i < window.notebook()->count(); ++i) texts << window.notebook()->tabText(i);
        return texts;
    }

    // Being a member of the derived class, the window is built after the base has set up app and
    // destroyed before the base's own members go.
    MainWindow window{*app};
};

TEST_F(MainWindowTest, SpaceOnAFocusedButtonDoesNotPressIt) {
    QPushButton* button = window.connect_btn();
    // A plain QPushButton counts a Space press and release as a click, so a count of 0 shows that
    // the key was taken before the button acted on it.
    QSignalSpy clicks(button, &QPushButton::clicked);
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Space);
    EXPECT_EQ(clicks.count(), 0);
}

TEST_F(MainWindowTest, TextFieldsKeepSpaceAndA) {
    auto* name = new QLineEdit(window.cue_tab());
    window.cue_tab()->layout()->addWidget(name);
    // The page has to be current before setFocus(), because a field on a hidden page does not
    // receive the focus.
    window.notebook()->setCurrentWidget(window.cue_tab());
    name->setFocus();
    QTest::keyClicks(name, "a A");
    EXPECT_EQ(name->text(), "a A");
}

TEST_F(MainWindowTest, CueBuilderGoesBeforeAdvancedDmxAndLeavesCuePlayerSelected) {
    EXPECT_EQ(tab_texts(), (QStringList{"Live Control", "Pattern Library", "Cue Player", "Advanced DMX"}));
    // The tab follows this observable setting at once, with no event processing between the write
    // and the check.
    app->cues.show_cue_builder_tab.set(true);
    EXPECT_EQ(tab_texts(),
              (QStringList{"Live Control", "Pattern Library", "Cue Player", "Cue Builder", "Advanced DMX"}));
    app->cues.show_cue_builder_tab.set(true);  // already there: nothing changes
    EXPECT_EQ(window.notebook()->count(), 5);
    // Selects the tab that is about to go. QTabWidget by default moves to the right-hand
    // neighbour, here Advanced DMX, so ending on Cue Player is a choice the window has to make
    // itself.
    window.notebook()->setCurrentWidget(window.cue_builder_tab());
    app->cues.show_cue_builder_tab.set(false);
    EXPECT_EQ(window.notebook()->count(), 4);
    EXPECT_EQ(window.notebook()->currentWidget(), window.cue_tab());
    app->cues.show_cue_builder_tab.set(true);
    // Indexes count from 0, so 3 is the fourth place, with Advanced DMX pushed to 4. The page
    // widget is the same one after being taken out and put back.
    EXPECT_EQ(window.notebook()->indexOf(window.cue_builder_tab()), 3);
}

TEST_F(MainWindowTest, PopoutTogglesAndReopensWhereItWas) {
    // make_popout returns a new window for the caller to show, and null when a window with that
    // key exists already. A null result therefore means the call was a toggle, not that it failed.
    QWidget* first = window.popouts().make_popout("About Orvane Studio", "920x640", "about");
    ASSERT_TRUE(first);
    first->show();
    // Differs from the 920x640 passed in, so the size found on reopening can come from the stored
    // geometry but not from the default.
    apply_window_geometry(first, "700x500+40+50");
    EXPECT_EQ(window.popouts().make_popout("About Orvane Studio", "920x640", "about"), nullptr);  // closes it
    QApplication::processEvents();
    EXPECT_EQ(window.popouts().find("about"), nullptr);
    EXPECT_EQ(popout_geometry_for_key(app->persistence, "about", ""), "700x500+40+50");

    QWidget* again = window.popouts().make_popout("About Orvane Studio", "920x640", "about");
    ASSERT_TRUE(again);
    again->show();
    EXPECT_EQ(again->size(), QSize(700, 500));
    // The geometry text mixes two measures: size() leaves out the window frame, while the position
    // is the corner of the frame itself.
    EXPECT_EQ(again->frameGeometry().topLeft(), QPoint(40, 50));
    EXPECT_TRUE(again->windowFlags() & Qt::WindowStaysOnTopHint);

    // A minimised popout is the exception to the toggle: the same call brings it back instead of
    // closing it, and still returns null.
    again->showMinimized();
    EXPECT_EQ(window.popouts().make_popout("About Orvane Studio", "920x640", "about"), nullptr);
    EXPECT_EQ(window.popouts().find("about"), again);  // the same window, restored
    EXPECT_FALSE(again->isMinimized());
    again->close();
}

TEST_F(MainWindowTest, PopoutWithoutKeyAlwaysOpensAndIsNotRemembered) {
    // An empty key gives the toggle nothing to match, so two calls give two windows. The last
    // argument, false, also leaves out the stay-on-top flag that the About popout gets by default.
    QWidget* one = window.popouts().make_popout("Scratch", "300x200", "", false);
    QWidget* two = window.popouts().make_popout("Scratch", "300x200", "", false);
    ASSERT_TRUE(one && two);
    EXPECT_NE(one, two);
    EXPECT_EQ(one->size(), QSize(300, 200));
    EXPECT_FALSE(one->windowFlags() & Qt::WindowStaysOnTopHint);
    one->close();
    two->close();
    // Checked after both windows have closed, since closing is the moment a keyed popout's place
    // is stored.
    EXPECT_EQ(app->persistence.window_geometry["popouts"], Json::object());
}

TEST_F(MainWindowTest, OpenPopoutsAreStoredWhereTheyAreNow) {
    window.popouts().open_popout("midi_debug", "MIDI Debug", "980x520", true,
                                 [](QWidget* w) { apply_window_geometry(w, "600x280+11+300"); });
    // The popout is still open here, so its entry must come from the live window and not from what
    // a close would have stored.
    const Json payload = window_geometry_payload(app->persistence);
    EXPECT_EQ(payload["popouts"]["midi_debug"], "600x280+11+300");  // clear of the toolbar: kept
    EXPECT_EQ(payload["main"],
              geometry_text(window.width(), window.height(), window.frameGeometry().x(), window.frameGeometry().y()));
}

TEST_F(MainWindowTest, FixtureTabIsTheCurrentFixtureAndTheToolbarFollowsIt) {
    // Written while another tab is current, so it is the tab change that must bring 46 to the
    // toolbar.
    app->fixtures[2].set("color", 46);
    window.fixture_tabs()->setCurrentIndex(2);
    EXPECT_EQ(app->profile.current_fixture_index(), 2);
    EXPECT_EQ(window.top_color_control()->value_text(), "46");
    EXPECT_EQ(window.top_color_control()->combo()->currentText(), "Rainbow");
}

TEST_F(MainWindowTest, QuickColourButtonColoursTheCurrentFixture) {
    window.fixture_tabs()->setCurrentIndex(1);
    QPushButton* red = window.quick_color_buttons()[1];
    EXPECT_EQ(red->text(), "Red");
    QTest::mouseClick(red, Qt::LeftButton);
    EXPECT_EQ(app->fixtures[1].get("color"), 7);
    // Fixture 0 still has the value it started with, which shows that the button wrote to the
    // current fixture alone.
    EXPECT_EQ(app->fixtures[0].get("color"), 2);
    EXPECT_TRUE(window.quick_color_swatch()->styleSheet().contains("#ff2b2b"));
    EXPECT_EQ(window.top_color_control()->combo()->currentText(), "Red");

    app->midi.midi_learn_pick_mode.set(true);  // learn mode: a click arms learning instead
    QTest::mouseClick(window.quick_color_buttons()[2], Qt::LeftButton);
    // Still Red's 7 from the first click: in learn mode the Blue button sets the learn target and
    // leaves the colour as it is.
    EXPECT_EQ(app->fixtures[1].get("color"), 7);
    EXPECT_EQ(app->midi.midi_learn_target, "color:current:12");
    EXPECT_EQ(app->status.get(), "MIDI learn armed for Quick Color Blue. Move a MIDI control.");
}

TEST_F(MainWindowTest, MasterRailFollowsAndSetsTheGrandMaster) {
    // First from model to widget, then back: the spin box must show 128, and setting it to 200
    // must reach both the output and the vertical fader.
    app->output.restore_grand(128);
    EXPECT_EQ(window.grand_spin()->value(), 128);
    window.grand_spin()->setValue(200);
    EXPECT_EQ(app->output.grand().get(), 200);
    EXPECT_EQ(window.grand_vertical()->value(), 200);
}

TEST_F(MainWindowTest, LearnButtonTogglesLearnModeAndLearnableButtonsArmInstead) {
    QTest::mouseClick(window.learn_midi_btn(), Qt::LeftButton);
    EXPECT_TRUE(app->midi.midi_learn_pick_mode.get());
    EXPECT_EQ(window.learn_midi_btn()->text(), "LEARN MIDI: ON");
    EXPECT_EQ(style_of(window.learn_midi_btn()), "LearnOn.TButton");
    EXPECT_EQ(app->status.get(), "MIDI learn mode ON. Click any control, then move a MIDI knob/fader/button.");

    QTest::mouseClick(window.arm_btn(), Qt::LeftButton);  // arms learning, not the lasers
    EXPECT_FALSE(app->output.armed().get());
    EXPECT_EQ(app->midi.midi_learn_target, "action:toggle_arm");
    EXPECT_EQ(app->status.get(), "MIDI learn armed for Toggle Arm. Move a MIDI control.");

    // The learn button stays a switch while learn mode is on; if it armed itself as a target like
    // the others, there would be no way out by this button.
    QTest::mouseClick(window.learn_midi_btn(), Qt::LeftButton);
    EXPECT_EQ(window.learn_midi_btn()->text(), "LEARN MIDI: OFF");
    EXPECT_EQ(style_of(window.learn_midi_btn()), "TButton");
    EXPECT_EQ(app->midi.midi_learn_target, "");  // switching learn mode disarms
    QTest::mouseClick(window.arm_btn(), Qt::LeftButton);
    EXPECT_TRUE(app->output.armed().get());
}

TEST_F(MainWindowTest, ToolbarFitsTheMinimumWindowSize) {
    window.resize(1280, 720);
    // Lets the layout settle at the new size before the geometries are read.
    QApplication::processEvents();
    EXPECT_LE(window.minimumSizeHint().width(), 1280);
    // Squeezed below its minimum, the colour bar would draw the swatch over its neighbours.
    const QRect swatch = window.quick_color_swatch()->geometry();
    // QRect::right() is left + width - 1: a swatch 20 wide at x 10 gives 29, and a neighbour
    // starting at 30 passes.
    EXPECT_LE(swatch.right(), window.top_color_control()->geometry().left());
    EXPECT_GE(swatch.left(), 0);
}

TEST_F(MainWindowTest, MenusHoldTheirEntriesInOrder) {
    QStringList file;
    // Separators become "-" so that the comparison covers the grouping as well as the order of the
    // entries.
    for (QAction* action : window.menu("File")->actions()) file << (action->isSeparator() ? "-" : action->text());
    EXPECT_EQ(file, (QStringList{"Settings / Output...", "MIDI Settings...", "Fixture Config...", "-",
                                 "New Blank Config...", "Save Main Config", "Save Main Config As...",
                                 "Set Current As Default Config", "Load Main Config", "-", "About...", "-", "Exit"}));
    bool ran = false;
    // Puts a flag in place of the command's action, so the trigger proves that the menu entry runs
    // through the command table without opening a window.
    window.commands().set(Command::open_about, [&] { ran = true; });
    for (QAction* action : window.menu("File")->actions()) {
        if (action->text() == "About...") action->trigger();
    }
    EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace orvane
