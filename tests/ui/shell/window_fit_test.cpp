// Every top-level window on a laptop screen: at 1280x720, 1366x768 and 1920x1080 each
// interactive control lies inside the window or inside a scroll area, and the safety
// controls of the main window are visible without scrolling.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <string>
#include <vector>

#include "console/app.h"
#include "ui/host/popouts.h"
#include "ui/shell/main_window.h"
#include "ui/ui_test_support.h"
#include "ui/widgets/channel_scale.h"

namespace orvane {
namespace {

struct Screen {
    int width;
    int height;
};
constexpr Screen SCREENS[] = {{1280, 720}, {1366, 768}, {1920, 1080}};
// What a title bar and a desktop panel take from the screen's height.
constexpr int DECORATION = 60;

bool interactive(const QWidget* w) {
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QAbstractSlider*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTabBar*>(w) ||
           qobject_cast<const QAbstractScrollArea*>(w);
}

bool is_scroll_viewport(const QWidget* w) {
    const auto* area = w->parentWidget() ? qobject_cast<const QAbstractScrollArea*>(w->parentWidget()) : nullptr;
    return area && area->viewport() == w;
}

// Whether any ancestor below window scrolls w's content.
bool inside_scroll_area(const QWidget* w, const QWidget* window) {
    for (const QWidget* a = w->parentWidget(); a && a != window; a = a->parentWidget()) {
        if (is_scroll_viewport(a)) return true;
    }
    return false;
}

// w's rectangle lies inside each ancestor up to the window, or up to the nearest scroll
// area's viewport (whose content may lie beyond it, to be scrolled to).
bool lies_inside(const QWidget* w, const QWidget* window) {
    for (const QWidget* a = w->parentWidget(); a; a = a->parentWidget()) {
        if (is_scroll_viewport(a)) return true;
        const QRect mine(w->mapTo(a, QPoint(0, 0)), w->size());
        if (!a->rect().contains(mine)) return false;
        if (a == window) return true;
    }
    return true;
}

std::string describe(const QWidget* w) {
    QString text = w->metaObject()->className();
    if (const auto* b = qobject_cast<const QAbstractButton*>(w)) text += " \"" + b->text() + "\"";
    if (!w->objectName().isEmpty()) text += " #" + w->objectName();
    const QRect at(w->mapTo(w->window(), QPoint(0, 0)), w->size());
    text += QString(" at %1,%2 %3x%4").arg(at.x()).arg(at.y()).arg(at.width()).arg(at.height());
    for (const QWidget* a = w->parentWidget(); a && !a->isWindow(); a = a->parentWidget()) {
        text += QString(" < %1").arg(a->metaObject()->className());
        if (a->parentWidget() && !a->parentWidget()->isWindow()) continue;
    }
    return text.toStdString();
}

// Every visible control of the window that is cut off by the window or by its parents.
std::vector<std::string> cut_off_controls(QWidget* window) {
    std::vector<std::string> out;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) || !interactive(w) || w->window() != window) continue;
        // A scroll area's own bars come and go with its content.
        if (qobject_cast<QScrollBar*>(w)) continue;
        if (!lies_inside(w, window)) out.push_back(describe(w));
    }
    return out;
}

void settle(QWidget* window) {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    QApplication::sendPostedEvents(window, QEvent::LayoutRequest);
    QApplication::processEvents();
}

class WindowFitTest : public testing::UiTest {
protected:
    WindowFitTest() { window.show(); }
    ~WindowFitTest() override { window.hide(); }

    // Sizes window to the screen (less its decoration) and says whether it took that size.
    static void size_to(QWidget* target, const Screen& screen, QSize wanted) {
        const QSize room(screen.width, screen.height - DECORATION);
        target->resize(wanted.boundedTo(room));
        settle(target);
        EXPECT_LE(target->width(), room.width()) << screen.width << "x" << screen.height;
        EXPECT_LE(target->height(), room.height()) << screen.width << "x" << screen.height;
    }

    void expect_fits(QWidget* target, const Screen& screen, const std::string& what) {
        for (const std::string& cut : cut_off_controls(target)) {
            ADD_FAILURE() << what << " at " << screen.width << "x" << screen.height << ": cut off: " << cut;
        }
    }

    // ARM, PANIC and the output state on every page, the master on the Live Control page
    // that holds it.
    void expect_safety_visible(const Screen& screen) {
        std::vector<std::pair<const char*, QWidget*>> safety = {
            {"ARM", window.arm_btn()}, {"PANIC", window.panic_btn()}, {"output", window.toolbar_send_label()}};
        if (window.notebook()->currentWidget() == window.live_tab()) {
            safety.emplace_back("master", window.grand_vertical());
            safety.emplace_back("master value", window.grand_spin());
        }
        for (const auto& [name, control] : safety) {
            EXPECT_TRUE(control->isVisibleTo(&window)) << name;
            EXPECT_FALSE(inside_scroll_area(control, &window)) << name << " scrolls";
            EXPECT_TRUE(lies_inside(control, &window)) << name << " at " << screen.width << "x" << screen.height;
            EXPECT_GT(control->height(), 10) << name;
        }
    }

    MainWindow window{*app};
};

TEST_F(WindowFitTest, EveryPageOfTheMainWindowFitsAndKeepsTheSafetyControlsInSight) {
    for (const Screen& screen : SCREENS) {
        size_to(&window, screen, {1920, 1080});
        for (int page = 0; page < window.notebook()->count(); ++page) {
            window.notebook()->setCurrentIndex(page);
            settle(&window);
            expect_fits(&window, screen, window.notebook()->tabText(page).toStdString());
            expect_safety_visible(screen);
        }
    }
}

TEST_F(WindowFitTest, EveryToolWindowFitsTheScreen) {
    const std::vector<std::pair<Command, std::string>> windows = {{Command::open_settings, "settings"},
                                                                  {Command::open_midi_config, "midi_config"},
                                                                  {Command::open_midi_debug, "midi_debug"},
                                                                  {Command::open_fixture_config, "fixture_tools"},
                                                                  {Command::open_load_main_config, "load_main_config"},
                                                                  {Command::open_about, "about"},
                                                                  {Command::open_cue_player, "cue_player"}};
    for (const auto& [command, key] : windows) {
        window.commands().run(command);
        QWidget* tool = window.popouts().find(key);
        ASSERT_NE(tool, nullptr) << key;
        const QSize wanted = tool->size();
        for (const Screen& screen : SCREENS) {
            size_to(tool, screen, wanted);
            expect_fits(tool, screen, key);
        }
        window.commands().run(command);  // a second opening closes it
        settle(&window);
    }
}

// Scrolling down is fine on a short screen; a table of controls wider than the screen,
// scrolled sideways, hides the columns the operator came for.
TEST_F(WindowFitTest, NoToolWindowScrollsSideways) {
    const std::vector<std::pair<Command, std::string>> windows = {{Command::open_settings, "settings"},
                                                                  {Command::open_midi_config, "midi_config"},
                                                                  {Command::open_midi_debug, "midi_debug"},
                                                                  {Command::open_fixture_config, "fixture_tools"}};
    for (const auto& [command, key] : windows) {
        window.commands().run(command);
        QWidget* tool = window.popouts().find(key);
        ASSERT_NE(tool, nullptr) << key;
        for (const Screen& screen : SCREENS) {
            // As wide as the screen lets a window open, the narrowest first.
            size_to(tool, screen, {screen.width, screen.height});
            auto* area = tool->findChild<QAbstractScrollArea*>("fit_scroll");
            ASSERT_NE(area, nullptr) << key;
            EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0)
                << key << " at " << screen.width << "x" << screen.height << " is " << tool->width() << " wide";
        }
        window.commands().run(command);  // a second opening closes it
        settle(&window);
    }
}

}  // namespace
}  // namespace orvane
