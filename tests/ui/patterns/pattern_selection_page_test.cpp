/*
 * Checks the Pattern Library page under the mouse: when its tiles are built, what a click writes,
 * and what leaves on the wire. A group's tiles are made when its tab is first shown, so the tests
 * reach them through a helper that switches the tab before it looks up the slot. A left click
 * writes the group and graphic channels of the current fixture, and the output sends a frame if it
 * is running. In learn mode, or with the right button, the same click only sets the MIDI learn
 * target.
 */
#include "ui/patterns/pattern_selection_page.h"

#include <QMouseEvent>
#include <QTabWidget>

#include "console/app.h"
#include "support/artnet_receiver.h"
#include "ui/shell/main_window.h"
#include "ui/ui_test_support.h"
#include "ui/widgets/pattern_preview.h"

namespace orvane {
namespace {

class PatternSelectionPageTest : public testing::UiTest {
protected:
    PatternSelectionPageTest() {
        window.show();
        page = window.pattern_tab()->findChild<PatternSelectionPage*>();
        window.notebook()->setCurrentWidget(window.pattern_tab());
    }

    // Gives -1 for an unknown name. Cast to an unsigned index in group_tab, that becomes a huge
    // number, so at() throws instead of reading past the end.
    int tab_index(const std::string& name) const {
        for (std::size_t i = 0; i < page->style_specs.size(); ++i) {
            if (page->style_specs[i].name == name) return static_cast<int>(i);
        }
        return -1;
    }
    PatternSelectionPage::StyleSpec& group_tab(const std::string& name) {
        return page->style_specs.at(static_cast<std::size_t>(tab_index(name)));
    }
    // The tile of slot as the operator sees it: built by showing its tab.
    PatternSelectionPage::Tile& tile(const std::string& name, int slot) {
        // The switch has to come before the lookup, because the tiles of a tab not yet shown do
        // not exist. It also leaves that tab in front for the click that follows.
        page->style_tabs->setCurrentIndex(tab_index(name));
        return group_tab(name).tiles.at(static_cast<std::size_t>(slot));
    }

    MainWindow window{*app};
    PatternSelectionPage* page = nullptr;
};

// Kept apart from PatternSelectionPageTest, whose constructor already shows the page and so builds
// the first group.
class PatternSelectionPageStart : public testing::UiTest {};

TEST_F(PatternSelectionPageStart, NoTileIsMadeBeforeThePageShows) {
    MainWindow window(*app);
    window.show();
    auto* page = window.pattern_tab()->findChild<PatternSelectionPage*>();
    ASSERT_NE(page, nullptr);
    // The main window is visible by now, but on another tab, and that alone must not build any
    // group.
    for (const auto& group_tab : page->style_specs) EXPECT_FALSE(group_tab.built) << group_tab.name;
    window.notebook()->setCurrentWidget(window.pattern_tab());
    EXPECT_TRUE(page->style_specs[0].built);
}

TEST_F(PatternSelectionPageTest, SevenTabsOnlyTheFirstBuilt) {
    ASSERT_NE(page, nullptr);
    QStringList names;
    for (int i = 0; i < page->style_tabs->count(); ++i) names << page->style_tabs->tabText(i);
    EXPECT_EQ(names, (QStringList{"Static group 1 basic", "Static group 2 basic", "Static group 3 edge",
                                  "Static group 4 punch", "ILDA animation 1", "ILDA animation 2", "Hand drawn / app"}));
    EXPECT_TRUE(page->style_specs[0].built);
    EXPECT_EQ(page->style_specs[0].tiles.size(), 64u);
    for (std::size_t i = 1; i < page->style_specs.size(); ++i) EXPECT_FALSE(page->style_specs[i].built) << i;
    // Showing a later tab builds it on demand; its 53 tiles are slots 0 to 52.
    page->style_tabs->setCurrentIndex(4);
    EXPECT_TRUE(page->style_specs[4].built);
    EXPECT_EQ(page->style_specs[4].tiles.size(), 53u);
}

TEST_F(PatternSelectionPageTest, EachSlotAppliesItsGroupAndPatternNumber) {
    struct Case {
        const char* tab;
        int slot;
        const char* caption;
        int group;
        int graphic;
    };
    // The steps differ by group: 63 x 4 = 252 in static group 1, 42 x 6 = 252 in groups 3 and 4,
    // and 7 x 5 = 35 in ILDA animation 2. Slot 51 of ILDA animation 1 reaches 51 x 5 = 255; slot
    // 52 would be 260 and is held at 255, so both write the same value.
    for (const Case& c : {Case{"ILDA animation 1", 51, "Slot 51  G:255-255", 125, 255},
                          Case{"ILDA animation 1", 52, "Slot 52  G:255-255", 125, 255},
                          Case{"Hand drawn / app", 0, "Slot 0  G:0-255", 225, 0},
                          Case{"Static group 3 edge", 42, "Slot 42  G:252-255", 50, 252},
                          Case{"Static group 4 punch", 42, "Slot 42  G:252-255", 75, 252},
                          Case{"Static group 1 basic", 63, "Slot 63  G:252-255", 0, 252},
                          Case{"ILDA animation 2", 7, "Slot 7  G:35-39", 150, 35}}) {
        const auto& t = tile(c.tab, c.slot);
        EXPECT_EQ(t.caption, c.caption) << c.tab << " " << c.slot;
        // The click lands on the preview inside the tile, which must pick just as the frame around
        // it does.
        QTest::mouseClick(t.preview, Qt::LeftButton);
        EXPECT_EQ(fixture(0).get("group"), c.group) << c.tab << " " << c.slot;
        EXPECT_EQ(fixture(0).get("graphic"), c.graphic) << c.tab << " " << c.slot;
    }
}

TEST_F(PatternSelectionPageTest, IldaAndHandDrawnTilesSayIldaApp) {
    for (const char* tab : {"ILDA animation 1", "Hand drawn / app"}) {
        bool said = false;
        // The text may sit in any of the drawn items, so the loop gathers over them all.
        for (const PreviewItem& item : tile(tab, 0).preview->items()) said = said || item.text == "ILDA / APP";
        EXPECT_TRUE(said) << tab;
    }
}

TEST_F(PatternSelectionPageTest, LearnModeClicksArmLearningAndChangeNothing) {
    app->midi.midi_learn_pick_mode.set(true);
    const auto& t = tile("Static group 3 edge", 5);
    QTest::mouseClick(t.frame, Qt::LeftButton);
    EXPECT_EQ(fixture(0).get("group"), 0);
    EXPECT_EQ(fixture(0).get("graphic"), 0);
    // The target carries the values a pick would have written: group 50 and, for slot 5, graphic 5
    // x 6 = 30. The fixture itself stays at 0.
    EXPECT_EQ(app->midi.midi_learn_target, "pattern:current:50:30");
    EXPECT_EQ(app->midi.midi_learn_label, "Pattern Static group 3 edge Slot 5");

    app->midi.midi_learn_pick_mode.set(false);
    // Emptied so that the next check can pass only if the right click sets the target again.
    app->midi.midi_learn_target.clear();
    QTest::mouseClick(t.preview, Qt::RightButton);  // a right click learns at any time
    EXPECT_EQ(app->midi.midi_learn_target, "pattern:current:50:30");
    EXPECT_EQ(fixture(0).get("group"), 0);
}

TEST_F(PatternSelectionPageTest, AClickFocusesTheTileNeverItsPreview) {
    window.activateWindow();
    // The focus checks below need an active window, since focusWidget() is null without one.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const auto& t = tile("Static group 1 basic", 3);
    QTest::mouseClick(t.preview, Qt::LeftButton);
    EXPECT_EQ(t.preview->focusPolicy(), Qt::NoFocus);
    EXPECT_NE(QApplication::focusWidget(), t.preview);
    EXPECT_EQ(QApplication::focusWidget(), t.frame);
}

TEST_F(PatternSelectionPageTest, StoppedSendsNothingRunningSendsOneFrameEvenUnchanged) {
    testing::ArtNetReceiver receiver;
    // Set before anything is sent, so that silence while stopped is measured on the port that
    // later gets the frames.
    app->output.sender.port = receiver.port();
    const auto& t = tile("Static group 2 basic", 10);
    QTest::mouseClick(t.preview, Qt::LeftButton);
    // The model takes the pick even while the output is stopped; only the sending is held back.
    EXPECT_EQ(fixture(0).get("group"), 25);
    EXPECT_TRUE(receiver.receive().empty()) << "output stopped: nothing on the wire";

    app->output.start_output();
    receiver.receive(1);                       // the frame of connecting
    // The pick made while stopped still stands in the fixture, so these clicks show that a frame
    // follows the click itself and not a change of value.
    for (int click = 0; click < 2; ++click) {  // the second click changes no value
        QTest::mouseClick(t.preview, Qt::LeftButton);
        const auto frames = receiver.receive(1);
        EXPECT_EQ(frames.size(), 1u) << "click " << click;
    }
    app->output.stop_output();
}

TEST_F(PatternSelectionPageTest, LivePreviewFollowsTheCurrentFixture) {
    window.notebook()->setCurrentWidget(window.pattern_tab());
    // Picks go to the current fixture, so it is moved to index 2 before the click; fixture 0 must
    // then stay untouched.
    app->profile.set_current_fixture_index(2);
    const auto& t = tile("Static group 4 punch", 4);
    QTest::mouseClick(t.frame, Qt::LeftButton);
    EXPECT_EQ(fixture(2).get("group"), 75);
    // Slot 4 in a group with steps of six gives 4 x 6 = 24.
    EXPECT_EQ(fixture(2).get("graphic"), 24);
    EXPECT_EQ(fixture(0).get("group"), 0);
    // Drawn apart from the page at the same size, so that equal items mean the page drew fixture 2
    // after the pick.
    PatternPreview expected(nullptr, 320, 170);
    expected.draw_on_wire(*app, fixture(2), false);  // the preview draws what goes out
    EXPECT_EQ(page->preview->items(), expected.items());
}

}  // namespace
}  // namespace orvane
