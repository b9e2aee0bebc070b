// The safety of the show windows as the operator meets it: the output's state in words in
// the main window and the Cue Player, a PANIC always on screen, tool windows that never
// cover the safety controls, and the questions before a click destroys or lights.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <functional>
#include <memory>

#include "console/app.h"
#include "ui/cues/cue_player_top_bar.h"
#include "ui/cues/cue_player_window.h"
#include "ui/qt/qt_dialogs.h"
#include "ui/shell/main_window.h"
#include "ui/ui_test_support.h"
#include "ui/widgets/channel_scale.h"
#include "ui/widgets/output_state_bar.h"
#include "ui/widgets/styles.h"

namespace orvane {
namespace {

// Every test starts with one shown main window on the App that the base class has already built.
// As a member of the derived class the window is destroyed before the base, so it never outlives
// the App it refers to.
class ShowSafetyWindowsTest : public testing::UiTest {
protected:
    ShowSafetyWindowsTest() { window.show(); }

    // Goes through the window's command, then looks the pop-out up by its key. A missing pop-out
    // comes back as null, so tests assert on it before they go on to player_panel.
    QWidget* open_player() {
        window.commands().run(Command::open_cue_player);
        return window.popouts().find("cue_player");
    }
    // Searches the direct children only, so the pop-out's own panel is found and not a frame
    // nested deeper. Callers use the result without a null check.
    static CuePlayerWindow* player_panel(QWidget* player) {
        for (QFrame* frame : player->findChildren<QFrame*>(QString(), Qt::FindDirectChildrenOnly))
            if (auto* panel = dynamic_cast<CuePlayerWindow*>(frame)) return panel;
        return nullptr;
    }
    std::vector<OutputStateBar*> state_bars(QWidget* player) {
        return {window.findChild<OutputStateBar*>(), player_panel(player)->top_bar()->state()};
    }
    // The order connection, arming, live is the order of the words in each expected list below.
    static std::vector<std::string> words(const OutputStateBar* bar) {
        return {bar->connection()->text().toStdString(), bar->arming()->text().toStdString(),
                bar->live()->text().toStdString()};
    }
    // Global coordinates, so that widgets of different top-level windows can be compared. The
    // rectangle leaves out the window frame.
    static QRect on_screen(const QWidget* widget) { return {widget->mapToGlobal(QPoint(0, 0)), widget->size()}; }
    // Searches the whole subtree for an exact text and takes the first match, so pass the
    // narrowest parent that holds the button.
    QPushButton* button_of(QWidget* parent, const QString& text) {
        for (QPushButton* button : parent->findChildren<QPushButton*>())
            if (button->text() == text) return button;
        return nullptr;
    }

    MainWindow window{*app};
};

TEST_F(ShowSafetyWindowsTest, BothShowWindowsSayTheOutputsStateInBigWords) {
    QWidget* player = open_player();
    ASSERT_NE(player, nullptr);
    using Words = std::vector<std::string>;
    struct Case {
        const char* what;
        std::function<void()> act;
        Words want;
    };
    // The cases share one App and each starts from the state the one before left. PANIC disarms,
    // so the next toggle arms and the one after it disarms; moving a case flips what later toggles
    // mean.
    const Case cases[] = {
        {"at start", [] {}, {"DISCONNECTED", "DARK", "NOT LIVE"}},
        {"connected", [&] { app->output.start_output(); }, {"CONNECTED", "DARK", "NOT LIVE"}},
        {"armed", [&] { app->output.toggle_arm(); }, {"CONNECTED", "ARMED", "LIVE"}},
        {"panic", [&] { app->output.panic(); }, {"CONNECTED", "DARK", "PANIC"}},
        {"armed again", [&] { app->output.toggle_arm(); }, {"CONNECTED", "ARMED", "LIVE"}},
        {"disarmed", [&] { app->output.toggle_arm(); }, {"CONNECTED", "DARK", "NOT LIVE"}},
        {"armed, disconnected",
         [&] {
             // The output is connected and dark here, so the toggle arms it and the stop leaves it
             // armed with no connection. That must read NOT LIVE: LIVE needs both.
             app->output.toggle_arm();
             app->output.stop_output();
         },
         {"DISCONNECTED", "ARMED", "NOT LIVE"}},
    };
    for (const Case& c : cases) {
        c.act();
        // The test processes no events between the act and this check, so both bars have to change
        // their words during the act itself.
        for (const OutputStateBar* bar : state_bars(player)) EXPECT_EQ(words(bar), c.want) << c.what;
    }
    for (const OutputStateBar* bar : state_bars(player)) {
        for (QLabel* label : {bar->connection(), bar->arming(), bar->live()}) {
            // A style sheet's font reaches a widget when it is polished; before that, font() may
            // still give the default.
            label->ensurePolished();
            // pointSizeF() is -1 for a font sized in pixels, so the sheet has to give this size in
            // points.
            EXPECT_GE(label->font().pointSizeF(), 20.0) << label->text().toStdString();
            EXPECT_TRUE(label->font().bold());
        }
    }
    // LIVE's colour is its own: the sheet names it once.
    EXPECT_EQ(style_sheet().count("#ff1fd2"), 1);
}

TEST_F(ShowSafetyWindowsTest, ThePopoutKeepsPanicOnScreenAtEverySizeAwayFromTheCueCommands) {
    QWidget* player = open_player();
    ASSERT_NE(player, nullptr);
    CuePlayerTopBar* bar = player_panel(player)->top_bar();
    QPushButton* panic = bar->panic_button();
    ASSERT_NE(panic, nullptr);
    for (const QSize size : {QSize(1280, 720), QSize(1366, 768), QSize(1920, 1080)}) {
        SCOPED_TRACE(size.width());
        player->resize(size);
        // Delivers the posted layout requests, so the positions below belong to the new size.
        QApplication::sendPostedEvents();
        // Qt never makes a window smaller than its minimum. Content that needed 1300 pixels would
        // leave the window 1300 wide at the 1280 step and fail here.
        EXPECT_EQ(player->size(), size) << "the pop-out's content asks for no more room";
        // A widget cut off by its parent still counts as visible, which is why its rectangle is
        // checked as well.
        EXPECT_TRUE(panic->isVisible());
        const QRect place(panic->mapTo(player, QPoint(0, 0)), panic->size());
        EXPECT_TRUE(player->rect().contains(place)) << "PANIC lies wholly inside the window";
    }
    QPushButton* remove = button_of(bar, "Delete");
    ASSERT_NE(remove, nullptr);
    EXPECT_NE(remove->mapTo(player, QPoint(0, 0)).y(), panic->mapTo(player, QPoint(0, 0)).y())
        << "the cue commands sit on another row";
    // The output was never armed in this test: PANIC reports its blackout from the dark state too.
    panic->click();
    EXPECT_EQ(app->status.get(), "PANIC BLACKOUT — DISARMED.");
    EXPECT_EQ(player_panel(player)->status_line()->text(), "PANIC BLACKOUT — DISARMED.");
    // The PANIC text does not stick; the pop-out's line goes on to follow whatever status is set
    // next.
    app->status.set("Playlist loaded: show.json");
    EXPECT_EQ(player_panel(player)->status_line()->text(), "Playlist loaded: show.json");
}

TEST_F(ShowSafetyWindowsTest, TheCuePlayerEntryRaisesAnOpenPopoutInsteadOfClosingIt) {
    QWidget* player = open_player();
    ASSERT_NE(player, nullptr);
    window.commands().run(Command::open_cue_player);
    // A closed window may only be marked for deletion, which normally waits for the event loop.
    // Carrying that out now keeps a dying pop-out from passing as an open one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window.popouts().find("cue_player"), player);
    EXPECT_TRUE(player->isVisible());
    // A minimized pop-out is still open, so the same command has to restore it and not merely find
    // it.
    player->showMinimized();
    window.commands().run(Command::open_cue_player);
    EXPECT_FALSE(player->isMinimized());
}

TEST_F(ShowSafetyWindowsTest, ToolWindowsOpenClearOfArmPanicAndTheMasterRail) {
    const QRect screen = window.screen()->availableGeometry();
    // The main window fills the screen, so a tool window has to lie over it and has no free space
    // outside it to escape to. The guarded rectangles are measured after this resize.
    window.setGeometry(screen);
    QApplication::sendPostedEvents();
    // The master rail must stay last: the loop below singles it out as guarded.back().
    const std::vector<QRect> guarded = {on_screen(window.arm_btn()), on_screen(window.panic_btn()),
                                        on_screen(window.findChild<OutputStateBar*>()),
                                        on_screen(window.grand_vertical())};
    const Command tools[] = {Command::open_settings, Command::open_midi_config,    Command::open_midi_debug,
                             Command::open_about,    Command::open_fixture_config, Command::open_load_main_config};
    for (const Command tool : tools) {
        SCOPED_TRACE(std::string(command_name(tool)));
        const auto before = window.popouts().open_geometries().size();
        window.commands().run(tool);
        QApplication::sendPostedEvents();
        QWidget* opened = nullptr;
        // A tool window is recognised as a visible top-level window that stays on top. The
        // previous tool must be closed by now or it could be taken for the new one.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top != &window && top->isVisible() && (top->windowFlags() & Qt::WindowStaysOnTopHint)) opened = top;
        ASSERT_NE(opened, nullptr);
        EXPECT_GT(window.popouts().open_geometries().size(), before);
        // A window whose smallest size is wider than the room beside the rail (this test
        // screen is small) can only keep clear of the band above.
        const bool fits = opened->minimumWidth() <= guarded.back().left() - screen.left();
        // The frame counts too, so a title bar may not cover a guarded control either. When the
        // tool does not fit beside the rail, only the rail's check is skipped; ARM, PANIC and the
        // output state still hold.
        for (const QRect& place : guarded) {
            if (fits || place != guarded.back()) {
                EXPECT_FALSE(opened->frameGeometry().intersects(place));
            }
        }
        if (opened->minimumSize().height() <= screen.height()) {
            EXPECT_LE(opened->frameGeometry().height(), screen.height());
        }
        // Closes the tool and lets the events run before the next one opens, so that neither the
        // search nor the geometry count sees it again.
        opened->close();
        QApplication::processEvents();
    }
}

TEST_F(ShowSafetyWindowsTest, ABoxOpenedFromThePopoutBelongsToIt) {
    QWidget* player = open_player();
    ASSERT_NE(player, nullptr);
    QApplication::setActiveWindow(player);
    QtDialogs boxes;
    // The main window is the set parent and the pop-out the active window, so a box that simply
    // took its set parent would give the wrong owner.
    boxes.set_parent(&window);
    QWidget* owner = nullptr;
    // Queued before the box opens, so it runs while the box is up. It closes the box even when it
    // has no parent, since otherwise info() would go on waiting.
    QTimer::singleShot(0, &window, [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (box && box->parentWidget()) owner = box->parentWidget()->window();
        if (box) box->close();
    });
    boxes.info("Load Playlist", "Loaded.");
    EXPECT_EQ(owner, player);
}

TEST_F(ShowSafetyWindowsTest, APagesDefaultOrBlackoutAsksWhileArmed) {
    struct Case {
        const char* button;
        bool armed;
        const char* answer;
        bool asked, changed;
    };
    for (const Case& c : {Case{"Default", false, "", false, true}, Case{"Default", true, "no", true, false},
                          Case{"Default", true, "yes", true, true}, Case{"Blackout", true, "no", true, false},
                          Case{"Blackout", true, "yes", true, true}}) {
        SCOPED_TRACE(std::string(c.button) + (c.armed ? " armed " : " disarmed ") + c.answer);
        // Toggles only on a difference: once before the second case, after which the output stays
        // armed to the end.
        if (app->output.armed().get() != c.armed) app->output.toggle_arm();
        // 13 is the mark: it stays when the question is refused, and both buttons move size away
        // from it when they go through. Setting it each time also undoes an earlier "yes".
        fixture(0).set("size", 13);
        dialogs.shown.clear();
        if (*c.answer) dialogs.answers = {c.answer};
        QPushButton* button = button_of(window.fixture_tab(0), c.button);
        ASSERT_NE(button, nullptr);
        button->click();
        EXPECT_EQ(!dialogs.shown.empty(), c.asked);
        EXPECT_EQ(fixture(0).get("size") != 13, c.changed);
    }
}

// One main window at a time: a second one restyles the first.
class CloseQuestionTest : public testing::UiTest {};

TEST_F(CloseQuestionTest, ClosingWhileArmedAsksWithBlackoutAndQuitReady) {
    struct Case {
        bool armed;
        const char* answer;
        bool asked, closed;
    };
    // In order on one window: refused, then closed disarmed; then a new one closed armed.
    const Case cases[] = {{true, "no", true, false}, {false, "", false, true}, {true, "yes", true, true}};
    auto window = std::make_unique<MainWindow>(*app);
    window->show();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.armed ? "armed " : "disarmed ") + c.answer);
        // The second case closed its window, so the third needs a new App as well. The old window
        // is already gone when the App it referred to is replaced.
        if (!window) {
            window.reset();
            app = make_app();
            window = std::make_unique<MainWindow>(*app);
            window->show();
        }
        if (app->output.armed().get() != c.armed) app->output.toggle_arm();
        dialogs.shown.clear();
        dialogs.actions.clear();
        if (*c.answer) dialogs.answers.push_back(c.answer);
        window->close();
        EXPECT_EQ(!dialogs.shown.empty(), c.asked);
        if (c.asked) {
            EXPECT_EQ(dialogs.actions, std::vector<std::string>{"Blackout and quit"});
        }
        EXPECT_EQ(app->closed(), c.closed);
        EXPECT_EQ(window->isVisible(), !c.closed);
        if (c.closed) {
            // In the last case the output was armed until the close, so this shows that "yes"
            // darkens it before the window goes.
            EXPECT_FALSE(app->output.armed().get());
            window.reset();
        }
    }
}

TEST_F(ShowSafetyWindowsTest, TestCardIsNotBesidePanic) {
    // Starts from ARM's parent, so a button with the same text elsewhere in the window is not
    // picked.
    QPushButton* card = button_of(window.arm_btn()->parentWidget(), "Test Card");
    ASSERT_NE(card, nullptr);
    const QRect panic = on_screen(window.panic_btn());
    const QRect test = on_screen(card);
    const QRect between = on_screen(window.connect_btn());
    // QRect::right() is the last column inside, so controls that touch still pass: one at 100 with
    // width 50 ends at 149, before 150.
    EXPECT_LT(panic.right(), between.left());
    EXPECT_LT(between.right(), test.left()) << "other controls stand between them";
}

}  // namespace
}  // namespace orvane
