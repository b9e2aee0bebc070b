// The Pattern Library from the keyboard alone and at laptop sizes: the group tabs, the
// tiles and the fixture selection, with real key events through the whole window.
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <set>

#include "console/app.h"
#include "support/artnet_receiver.h"
#include "ui/patterns/fixture_selector.h"
#include "ui/patterns/pattern_selection_page.h"
#include "ui/shell/main_window.h"
#include "ui/ui_test_support.h"
#include "ui/widgets/palette.h"
#include "ui/widgets/pattern_preview.h"
#include "ui/widgets/safe_scroll_frame.h"

namespace orvane {
namespace {

// Each test starts with an active main window on the pattern tab. Keys are sent to the widget that
// has the focus, so the tests follow the same path from tabs to tiles to selection as an operator
// without a mouse.
class PatternKeyboardTest : public testing::UiTest {
protected:
    PatternKeyboardTest() { open(QSize(1920, 1080)); }

    // Can be called again in a test for another size. The old window goes first, and with it the
    // page and its tiles, so pointers taken before the call must not be used after it. The asserts
    // need a function returning void, which a constructor is not.
    void open(QSize size) {
        window.reset();  // one main window at a time, as in the program
        window = std::make_unique<MainWindow>(*app);
        window->resize(size);
        window->show();
        window->notebook()->setCurrentWidget(window->pattern_tab());
        page = window->pattern_tab()->findChild<PatternSelectionPage*>();
        window->activateWindow();
        // Until the window is active QApplication::focusWidget() is null, and the focus checks
        // would have nothing to compare.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        QApplication::processEvents();
    }
    QWidget* focused() const { return QApplication::focusWidget(); }
    // The focus is looked up anew for each key, so in a run of calls the second key goes to where
    // the first one moved the focus. With no focus the window itself gets the key.
    void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(focused() ? focused() : window.get(), static_cast<Qt::Key>(k), mods);
    }
    // The group's tab must have been shown before, since its tiles are made at that moment; at()
    // throws for a slot that is not there.
    QWidget* tile(int group, int slot) const {
        return page->style_specs.at(static_cast<std::size_t>(group)).tiles.at(static_cast<std::size_t>(slot)).frame;
    }
    // Index into the DMX frame, counted from 0, while a fixture's start address counts from 1. A
    // start of 1 and an offset of 3 give index 3. A key the fixture's map lacks gives -1.
    int slot_of(int fixture_index, std::string_view key_name) {
        const FixtureModel& f = fixture(fixture_index);
        for (const ChannelEntry& entry : f.map()) {
            if (entry.key == key_name) return f.start() - 1 + entry.offset;
        }
        return -1;
    }

    // The window owns the page, so page is only a borrowed pointer that open() renews.
    std::unique_ptr<MainWindow> window;
    PatternSelectionPage* page = nullptr;
};

// Window coordinates let rectangles of widgets with different parents be compared with each other.
QRect in_window(const QWidget* widget) {
    return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
}

TEST_F(PatternKeyboardTest, EveryGroupTabIsWhollyInSightAndPicksItsGroupAtLaptopSizes) {
    for (const QSize size : {QSize(1280, 720), QSize(1366, 768), QSize(1920, 1080)}) {
        open(size);
        const std::string at = std::to_string(size.width()) + "x" + std::to_string(size.height());
        std::vector<QRect> seen;
        for (int i = 0; i < page->style_tabs->count(); ++i) {
            QPushButton* button = page->style_tabs->tab_button(i);
            ASSERT_TRUE(button->isVisible()) << at << " tab " << i;
            const QRect rect = in_window(button);
            EXPECT_TRUE(window->rect().contains(rect)) << at << " tab " << i;
            EXPECT_TRUE(in_window(page->style_tabs).contains(rect)) << at << " tab " << i;
            // Comparing with the earlier tabs only is enough, as each pair is met once by the end
            // of the loop.
            for (const QRect& other : seen) EXPECT_FALSE(other.intersects(rect)) << at << " tab " << i;
            seen.push_back(rect);
            QTest::mouseClick(button, Qt::LeftButton);
            EXPECT_EQ(page->style_tabs->currentIndex(), i) << at;
        }
        // Only the widest size demands a single row; at the laptop sizes the tabs may take
        // several, as long as they stay in sight and apart.
        if (size.width() == 1920) {
            for (const QRect& rect : seen) EXPECT_EQ(rect.y(), seen.front().y()) << "one row where they fit";
        }
    }
}

TEST_F(PatternKeyboardTest, ArrowsWalkTheTabsAndTilesAndReturnPicks) {
    page->style_tabs->current_button()->setFocus(Qt::TabFocusReason);
    key(Qt::Key_Right);
    EXPECT_EQ(page->style_tabs->currentIndex(), 1);
    EXPECT_EQ(focused(), page->style_tabs->tab_button(1));
    key(Qt::Key_End);
    EXPECT_EQ(page->style_tabs->currentIndex(), 6);
    key(Qt::Key_Home);
    EXPECT_EQ(page->style_tabs->currentIndex(), 0);
    key(Qt::Key_Down);
    EXPECT_EQ(focused(), tile(0, 0));
    // Two steps right lead from slot 0 to slot 2, and Down adds one row of six tiles, which gives
    // slot 8.
    for (int k : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Down}) key(k);
    EXPECT_EQ(focused(), tile(0, 8));
    key(Qt::Key_Return);
    EXPECT_EQ(fixture(0).get("group"), 0);
    // A slot in this group spans four values, so slot 8 writes 8 x 4 = 32.
    EXPECT_EQ(fixture(0).get("graphic"), 32);
    key(Qt::Key_End);
    EXPECT_EQ(focused(), tile(0, 63));
    auto* canvas = page->style_specs[0].scroll->canvas();
    // The tile's rectangle is mapped into the viewport, so this fails even if only a part of the
    // tile is cut off.
    EXPECT_TRUE(canvas->viewport()->rect().contains(
        QRect(tile(0, 63)->mapTo(canvas->viewport(), QPoint(0, 0)), tile(0, 63)->size())))
        << "the focused tile is scrolled into sight";
    // Home and Right put the focus on slot 1, still in the first row, so Up has no tile to go to
    // and leaves the grid.
    key(Qt::Key_Home);
    key(Qt::Key_Right);
    key(Qt::Key_Up);
    EXPECT_EQ(focused(), page->style_tabs->tab_button(0)) << "up from the first row goes to the tabs";
}

TEST_F(PatternKeyboardTest, TabReachesTabsTilesAndSelectionOneStopEach) {
    // The click makes slot 9 the tile last focused; Tab must come back to it rather than to slot
    // 0.
    QTest::mouseClick(tile(0, 9), Qt::LeftButton);
    page->style_tabs->current_button()->setFocus(Qt::TabFocusReason);
    key(Qt::Key_Tab);
    EXPECT_EQ(focused(), tile(0, 9)) << "the grid's stop is the tile last focused";
    key(Qt::Key_Tab);
    EXPECT_EQ(focused(), page->selector->follow_button);
    // Shift+Tab arrives in Qt as Key_Backtab with the Shift modifier, so both are sent.
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(focused(), tile(0, 9));
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(focused(), page->style_tabs->tab_button(0));
}

TEST_F(PatternKeyboardTest, SpaceOnAFocusedTileIsPanicNotAPick) {
    // Armed first, because a panic shows here only as a change from armed to disarmed.
    app->output.toggle_arm();
    ASSERT_TRUE(app->output.armed().get());
    tile(0, 5)->setFocus(Qt::TabFocusReason);
    key(Qt::Key_Space);
    EXPECT_FALSE(app->output.armed().get());
    // A pick of slot 5 would have written 5 x 4 = 20, so 0 shows that the tile did not take the
    // key.
    EXPECT_EQ(fixture(0).get("graphic"), 0);
}

TEST_F(PatternKeyboardTest, TheFocusMarkShowsOnTheDarkStyle) {
    const QColor yellow(palette::YELLOW);
    // Reads the leftmost pixel at half height from a drawing of the widget, where the focus border
    // runs.
    const auto edge = [](QWidget* w) { return w->grab().toImage().pixelColor(0, w->height() / 2); };
    tile(0, 1)->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(edge(tile(0, 1)), yellow);
    EXPECT_NE(edge(tile(0, 2)), yellow);
    // Taken before and after the focus arrives, so the yellow is known to come from the focus and
    // not from the tab's usual look.
    QPushButton* unselected = page->style_tabs->tab_button(3);
    const QColor before = edge(unselected);
    unselected->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_NE(before, yellow);
    EXPECT_EQ(edge(unselected), yellow);
    page->selector->fixture_buttons[2]->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(edge(page->selector->fixture_buttons[2]), yellow);
}

TEST_F(PatternKeyboardTest, SelectionKeysNameTheFixturesAndThePickChangesExactlyTheirSlots) {
    testing::ArtNetReceiver receiver;
    // The port has to be set before the output starts, so that the first frame already goes to the
    // receiver.
    app->output.sender.port = receiver.port();
    app->output.toggle_arm();
    app->output.start_output();
    // Takes the frame sent on starting out of the way; otherwise the later receive could return it
    // instead of the frame of the pick.
    receiver.receive(1);
    // Built once the output is armed and running, so that only the pick can make the next frame
    // differ.
    const DmxFrame before = app->output.build_values();

    page->style_tabs->setCurrentIndex(3);
    tile(3, 4)->setFocus(Qt::TabFocusReason);
    // Fixture 1 is already acted on, and Alt+3 adds fixture 3 to it. The focus has to stay on the
    // tile, or the Return below would not pick it.
    key(Qt::Key_3, Qt::AltModifier);
    EXPECT_EQ(page->selector->acts_on_text(), "Fixtures 1 + 3");
    for (int f = 0; f < 4; ++f) EXPECT_EQ(page->selector->fixture_buttons[f]->isChecked(), f == 0 || f == 2) << f;
    key(Qt::Key_Return);

    const auto frames = receiver.receive(1);
    ASSERT_EQ(frames.size(), 1u);
    std::set<int> changed;
    for (int i = 0; i < 512; ++i) {
        if (frames[0].data.at(static_cast<std::size_t>(i)) != before[static_cast<std::size_t>(i)]) changed.insert(i);
    }
    // Both channels leave 0 on both fixtures: group goes to 75 and graphic to 4 x 6 = 24. An exact
    // set also catches a write to a slot outside the selection.
    EXPECT_EQ(changed,
              (std::set<int>{slot_of(0, "group"), slot_of(0, "graphic"), slot_of(2, "group"), slot_of(2, "graphic")}));
    EXPECT_EQ(fixture(2).get("group"), 75);
    EXPECT_EQ(fixture(2).get("graphic"), 24);
    app->output.stop_output();
}

TEST_F(PatternKeyboardTest, AllAndLiveTabKeysAndButtons) {
    struct Case {
        std::function<void()> act;
        const char* text;
    };
    FixtureSelector* selector = page->selector;
    // The cases run in order and each starts from the selection the one before left. Alt+2 after
    // "All fixtures" takes fixture 2 out and leaves 1 + 3 + 4, and the click on the fourth button
    // adds to fixture 1.
    const Case cases[] = {
        {[&] { key(Qt::Key_A, Qt::AltModifier); }, "All fixtures"},
        {[&] { key(Qt::Key_2, Qt::AltModifier); }, "Fixtures 1 + 3 + 4"},
        {[&] { key(Qt::Key_L, Qt::AltModifier); }, "Fixture 1 (Live Control tab)"},
        {[&] { QTest::mouseClick(selector->fixture_buttons[3], Qt::LeftButton); }, "Fixtures 1 + 4"},
        {[&] { QTest::mouseClick(selector->all_button, Qt::LeftButton); }, "All fixtures"},
        {[&] {
             // Return on the focused button has to work as a click does, so no mouse event is sent
             // here.
             selector->follow_button->setFocus(Qt::TabFocusReason);
             key(Qt::Key_Return);
         },
         "Fixture 1 (Live Control tab)"},
    };
    for (const Case& c : cases) {
        c.act();
        EXPECT_EQ(selector->acts_on_text(), c.text);
        EXPECT_EQ(selector->acts_on->text(), c.text);
    }
    EXPECT_TRUE(selector->follow_button->isChecked());
}

TEST_F(PatternKeyboardTest, TheLivePreviewNamesTheFixtureItShows) {
    app->profile.set_current_fixture_index(2);
    page->refresh_from_current();
    EXPECT_EQ(page->selector->acts_on_text(), "Fixture 3 (Live Control tab)");
    EXPECT_EQ(page->preview_caption->text(), "Fixture 3");
    // Gives fixture 4 a group of its own, so that a preview still drawing another fixture does not
    // match by chance.
    fixture(3).set("group", 50, false);
    // Alt+4 adds fixture 4 to fixture 3, then Alt+3 takes fixture 3 out. Only fixture 4 is left,
    // and caption and preview must move to it.
    key(Qt::Key_4, Qt::AltModifier);
    key(Qt::Key_3, Qt::AltModifier);
    EXPECT_EQ(page->preview_caption->text(), "Fixture 4");
    // The reference has to be made at the size of the page's preview, since the drawn items are
    // compared one to one.
    PatternPreview expected(nullptr, 320, 170);
    expected.draw_on_wire(*app, fixture(3), false);  // the preview draws what goes out
    EXPECT_EQ(page->preview->items(), expected.items());
}

TEST_F(PatternKeyboardTest, EveryControlHasANameAndTheSelectionTellsItsKeys) {
    for (QPushButton* button : page->findChildren<QPushButton*>()) {
        EXPECT_FALSE(button->accessibleName().isEmpty()) << button->text().toStdString();
        EXPECT_FALSE(button->toolTip().isEmpty()) << button->text().toStdString();
    }
    for (QPushButton* button : page->selector->findChildren<QPushButton*>()) {
        EXPECT_TRUE(button->toolTip().contains("Alt+")) << button->text().toStdString();
    }
    // Only the first group is walked, as the other tabs have not been shown and have no tiles yet.
    for (const PatternSelectionPage::Tile& t : page->style_specs[0].tiles) {
        EXPECT_EQ(t.frame->accessibleName(), "Static group 1 basic slot " + QString::number(t.slot));
        EXPECT_TRUE(t.frame->toolTip().contains("Return")) << t.slot;
    }
    EXPECT_EQ(page->preview->accessibleName(), "Live preview of Fixture 1");
}

}  // namespace
}  // namespace orvane
