// A show run from the keyboard alone: connect, arm, fire three looks, move a fader, open
// and close every window, panic, and not one mouse event on the way.
#include <QAbstractButton>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBrowser>
#include <functional>
#include <vector>

#include "console/app.h"
#include "support/artnet_receiver.h"
#include "ui/host/popouts.h"
#include "ui/live/live_pages.h"
#include "ui/live/operator_fixture.h"
#include "ui/shell/hotkeys.h"
#include "ui/shell/main_window.h"
#include "ui/shell/manual_window.h"
#include "ui/shell/menus.h"
#include "ui/shell/top_color_mode_control.h"
#include "ui/ui_test_support.h"
#include "ui/widgets/channel_scale.h"
#include "ui/widgets/focus_mark.h"
#include "ui/widgets/mini_slider.h"

namespace orvane {
namespace {

// Counts every mouse event the application sees.
class MouseCounter : public QObject {
public:
    MouseCounter() { qApp->installEventFilter(this); }
    ~MouseCounter() override { qApp->removeEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::Wheel:
                ++count;
                break;
            default:
                break;
        }
        return false;
    }
};

class KeyboardOnlyTest : public testing::UiTest {
protected:
    KeyboardOnlyTest() {
        app->output.sender.port = receiver.port();
        window.show();
        activate(&window);
    }
    ~KeyboardOnlyTest() override { window.hide(); }

    // What a window manager does for a window just opened: it takes the keyboard.
    static void activate(QWidget* target) {
        EXPECT_TRUE(QTest::qWaitFor([target] {
            target->activateWindow();
            return QApplication::activeWindow() == target;
        })) << target->windowTitle().toStdString();
    }

    // A key as the keyboard gives it: to the control in focus, or to an open menu.
    static void press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            QTest::keyClick(popup->windowHandle(), key, mods);
        } else {
            QWidget* target = QApplication::focusWidget();
            if (!target) target = QApplication::activeWindow();
            EXPECT_NE(target, nullptr) << "a window has the keyboard";
            if (target) QTest::keyClick(target, key, mods);
        }
        QApplication::processEvents();
    }

    // Tab until target has focus; false when it is not in the Tab order.
    static bool tab_to(QWidget* target) {
        for (int i = 0; i < 400 && !target->hasFocus(); ++i) press(Qt::Key_Tab);
        return target->hasFocus();
    }

    std::vector<std::uint8_t> last_frame() {
        scheduler.advance_ms(300);
        const auto frames = receiver.receive(1);
        return frames.empty() ? std::vector<std::uint8_t>{} : frames.back().data;
    }

    // Opens a menu by its Alt key and runs the entry with this text, walking down to it.
    static void menu_entry(Qt::Key alt_key, const QString& text) {
        press(alt_key, Qt::AltModifier);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr) << "Alt opens the menu";
        for (int i = 0; i < 20 && !(menu->activeAction() && menu->activeAction()->text() == text); ++i) {
            press(Qt::Key_Down);
        }
        ASSERT_TRUE(menu->activeAction() && menu->activeAction()->text() == text) << text.toStdString();
        press(Qt::Key_Return);
    }

    // Opens a window by its key, checks it came, closes it with Escape.
    void open_and_escape(const std::function<void()>& open, const std::string& key) {
        open();
        QWidget* tool = window.popouts().find(key);
        ASSERT_NE(tool, nullptr) << key;
        ASSERT_TRUE(tool->isVisible()) << key;
        activate(tool);
        // A window that opens with the focus in a text field takes two: the first Escape
        // leaves the field, so that Space panics again.
        const bool in_field = takes_typed_text(QApplication::focusWidget());
        press(Qt::Key_Escape);
        if (in_field) {
            ASSERT_TRUE(tool->isVisible()) << key << " stays while the first Escape leaves the field";
            press(Qt::Key_Escape);
        }
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QWidget* still = window.popouts().find(key);
        EXPECT_TRUE(!still || !still->isVisible()) << key << " closes on Escape";
        activate(&window);
    }

    testing::ArtNetReceiver receiver;
    MainWindow window{*app};
};

TEST_F(KeyboardOnlyTest, AShowRunsFromTheKeyboardAlone) {
    MouseCounter mouse;
    press(Qt::Key_F5);
    ASSERT_TRUE(app->output.running());
    press(Qt::Key_A);
    ASSERT_TRUE(app->output.armed().get());
    std::vector<std::vector<std::uint8_t>> frames{last_frame()};

    // Three looks from the Show menu.
    for (const char* look : {"Test Card", "Cross Color", "Blue Test"}) {
        menu_entry(Qt::Key_S, look);
        frames.push_back(last_frame());
        EXPECT_NE(frames.back(), frames[frames.size() - 2]) << look << " changed the wire";
    }

    // A fader of the first fixture, reached with Tab and moved with Page Up.
    press(Qt::Key_1, Qt::ControlModifier);
    ASSERT_EQ(window.notebook()->currentWidget(), window.live_tab());
    OperatorFixture* page = window.findChild<LivePages*>()->operator_views[0];
    auto* size = qobject_cast<MiniSlider*>(page->controls_for("size").front());
    ASSERT_TRUE(tab_to(size->scale())) << "the Size fader is in the Tab order";
    const int before = fixture(0).get("size");
    press(Qt::Key_PageUp);
    EXPECT_EQ(fixture(0).get("size"), std::min(255, before + 10));
    EXPECT_EQ(size->value_text(), QString::number(fixture(0).get("size")));

    // Every window by its shortcut, each closed with Escape.
    const std::vector<std::pair<QKeySequence, std::string>> windows = {
        {QKeySequence("Ctrl+,"), "settings"},      {QKeySequence("Ctrl+M"), "midi_config"},
        {QKeySequence("Ctrl+F"), "fixture_tools"}, {QKeySequence("Ctrl+P"), "cue_player"},
        {QKeySequence("Ctrl+D"), "midi_debug"},    {QKeySequence("Ctrl+O"), "load_main_config"},
        {QKeySequence(Qt::Key_F1), "manual"}};
    for (const auto& [keys, key] : windows) {
        const QKeyCombination combination = keys[0];
        open_and_escape([&] { press(combination.key(), combination.keyboardModifiers()); }, key);
    }
    open_and_escape([&] { menu_entry(Qt::Key_H, "About Orvane Studio..."); }, "about");
    open_and_escape([&] { menu_entry(Qt::Key_H, "Keyboard Shortcuts"); }, "manual");

    press(Qt::Key_Escape);
    EXPECT_TRUE(window.isVisible()) << "Escape never closes the main window";
    press(Qt::Key_Space);
    EXPECT_TRUE(app->output.blackout().get());
    EXPECT_FALSE(app->output.armed().get());
    EXPECT_EQ(mouse.count, 0);
}

TEST_F(KeyboardOnlyTest, ReturnPressesTheButtonInFocusAndAYellowFrameMarksIt) {
    QPushButton* connect = window.connect_btn();
    ASSERT_TRUE(tab_to(connect));
    press(Qt::Key_Return);
    EXPECT_TRUE(app->output.running());
    auto* mark = window.findChild<FocusMark*>();
    ASSERT_NE(mark, nullptr);
    EXPECT_TRUE(mark->isVisible());
    EXPECT_EQ(mark->target(), connect);
    const QRect framed(mark->mapTo(&window, QPoint(0, 0)), mark->size());
    EXPECT_TRUE(framed.contains(QRect(connect->mapTo(&window, QPoint(0, 0)), connect->size())));
}

// Not a keyboard matter, but the same window: the colour bar shows the current fixture's
// colour after any path that changes it, not only after a change of fixture tab.
TEST_F(KeyboardOnlyTest, TheColourBarFollowsTheCurrentFixturesColourOnEveryPath) {
    const std::vector<std::pair<const char*, std::function<void()>>> paths = {
        {"a write to the model", [&] { fixture(0).set("color", 14); }},
        {"a built-in look", [&] { app->looks.cue_blue(); }},
        {"a recall of every fixture", [&] { app->looks.cue_static(); }},
    };
    for (const auto& [path, change] : paths) {
        change();
        scheduler.advance_ms(100);  // the coalesced preview refresh
        EXPECT_EQ(window.top_color_control()->value_text(), QString::number(fixture(0).get("color"))) << path;
    }
    // Start-up: the colour was loaded before the window was built.
    fixture(0).set("color", 60);
    MainWindow restarted(*app);
    scheduler.advance_ms(100);
    EXPECT_EQ(restarted.top_color_control()->value_text(), "60");
}

TEST_F(KeyboardOnlyTest, CtrlNumbersShowThePages) {
    for (int page = window.notebook()->count(); page >= 1; --page) {
        press(static_cast<Qt::Key>(Qt::Key_0 + page), Qt::ControlModifier);
        EXPECT_EQ(window.notebook()->currentIndex(), page - 1);
    }
}

TEST_F(KeyboardOnlyTest, F1OpensTheShippedManualAtTheWindowInFocusAndItListsEveryShortcut) {
    press(Qt::Key_Comma, Qt::ControlModifier);
    QWidget* settings = window.popouts().find("settings");
    ASSERT_NE(settings, nullptr);
    activate(settings);
    EXPECT_EQ(manual_section_for(settings, &window), "settings");
    press(Qt::Key_F1);
    QWidget* manual = window.popouts().find("manual");
    ASSERT_NE(manual, nullptr);
    auto* text = manual->findChild<QTextBrowser*>();
    ASSERT_NE(text, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([text] { return text->toPlainText().contains("Settings / Output window"); }))
        << "the manual is read from the file shipped with the program: " << text->toPlainText().toStdString();
    for (const MenuShortcut& shortcut : menu_shortcuts()) {
        EXPECT_TRUE(text->toPlainText().contains(shortcut.keys.toString()))
            << shortcut.entry.toStdString() << " " << shortcut.keys.toString().toStdString();
    }
    window.notebook()->setCurrentIndex(window.notebook()->indexOf(window.adv_tab()));
    EXPECT_EQ(manual_section_for(&window, &window), "advanced");
}

}  // namespace
}  // namespace orvane
