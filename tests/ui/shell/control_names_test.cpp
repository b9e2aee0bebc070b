// Every control of every window has a name a screen reader or a desktop test tool finds
// it by (its own text, or an accessible name), and every control without a text of its
// own (sliders, number and text fields, selectors, bare check boxes) says in a tooltip
// what it does; controls MIDI can learn name their mapping there.
#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QHelpEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QTabBar>
#include <map>
#include <string>
#include <vector>

#include "console/app.h"
#include "ui/host/popouts.h"
#include "ui/shell/main_window.h"
#include "ui/ui_test_support.h"

namespace orvane {
namespace {

bool control(const QWidget* w) {
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QAbstractSlider*>(w) ||
           qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QComboBox*>(w) ||
           qobject_cast<const QLineEdit*>(w);
}

QString own_text(const QWidget* w) {
    if (const auto* button = qobject_cast<const QAbstractButton*>(w)) return button->text().trimmed();
    return {};
}

std::string describe(const QWidget* w) {
    std::string text = w->metaObject()->className();
    if (!own_text(w).isEmpty()) text += " \"" + own_text(w).toStdString() + "\"";
    for (const QWidget* a = w->parentWidget(); a && !a->isWindow(); a = a->parentWidget()) {
        const std::string name = a->metaObject()->className();
        if (name.starts_with("orvane::")) return text + " in " + name;
    }
    return text + " #" + w->objectName().toStdString() + " < " + w->parentWidget()->metaObject()->className() + " in " +
           w->window()->windowTitle().toStdString();
}

// Controls that belong to another part of a window: a tab bar's scroll arrows, a table's
// corner and the menu bar's overflow arrow are parts of their widget.
bool looked_at_elsewhere(const QWidget* w) {
    return qobject_cast<const QTabBar*>(w->parentWidget()) || w->inherits("QTableCornerButton") ||
           w->objectName() == "qt_menubar_ext_button";
}

// The controls of window that miss a name, and those without a text of their own that
// miss a tooltip.
std::vector<std::string> unnamed(QWidget* window) {
    std::vector<std::string> out;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!control(w) || w->window() != window || qobject_cast<QScrollBar*>(w) || looked_at_elsewhere(w)) continue;
        // A combo box's own line edit and a spin box's are parts of it, named with it.
        if (qobject_cast<QLineEdit*>(w) && w->parentWidget() &&
            (qobject_cast<QComboBox*>(w->parentWidget()) || qobject_cast<QAbstractSpinBox*>(w->parentWidget()))) {
            continue;
        }
        const bool named = !w->accessibleName().isEmpty() || !own_text(w).isEmpty();
        if (!named) out.push_back("no name: " + describe(w));
        if (own_text(w).isEmpty() && w->toolTip().isEmpty()) out.push_back("no tooltip: " + describe(w));
    }
    return out;
}

class ControlNamesTest : public testing::UiTest {
protected:
    MainWindow window{*app};
};

TEST_F(ControlNamesTest, EveryControlOfEveryWindowHasANameAndTheUnlabelledOnesATooltip) {
    for (int page = 0; page < window.notebook()->count(); ++page) window.notebook()->setCurrentIndex(page);
    std::vector<std::pair<std::string, QWidget*>> windows = {{"main", &window}};
    for (const auto& [command, key] :
         std::vector<std::pair<Command, std::string>>{{Command::open_settings, "settings"},
                                                      {Command::open_midi_config, "midi_config"},
                                                      {Command::open_midi_debug, "midi_debug"},
                                                      {Command::open_fixture_config, "fixture_tools"},
                                                      {Command::open_cue_player, "cue_player"}}) {
        window.commands().run(command);
        windows.emplace_back(key, window.popouts().find(key));
    }
    for (const auto& [key, shown] : windows) {
        ASSERT_NE(shown, nullptr) << key;
        for (const std::string& missing : unnamed(shown)) ADD_FAILURE() << key << ": " << missing;
    }
}

// The tooltip names the controller message mapped to the control when it shows, so a
// mapping learned or loaded after the window was built is told as well.
TEST_F(ControlNamesTest, ALearnableControlsTooltipNamesItsKeysAndItsMappingAsItStandsNow) {
    const auto tooltip_of = [&](const QString& name) {
        for (QWidget* w : window.findChildren<QWidget*>()) {
            if (w->accessibleName() != name) continue;
            QHelpEvent event(QEvent::ToolTip, QPoint(2, 2), w->mapToGlobal(QPoint(2, 2)));
            QApplication::sendEvent(w, &event);
            return w->toolTip().toStdString();
        }
        return std::string("no control named ") + name.toStdString();
    };
    struct Case {
        const char* control;
        const char* midi_key;  // mapped before the tooltip shows; empty: none
        const char* key_line;
        const char* midi_line;
    };
    const Case cases[] = {
        {"Fixture 1 Size", "", "Key: Left/Right 1", "MIDI: not mapped; right-click to learn"},
        {"Fixture 1 Size", "control_change:0:7", "Key: Left/Right 1", "MIDI: CC 7, channel 1; right-click"},
        {"Fixture 2 Strobe On/Off", "note_on:9:36", "", "MIDI: Note 36, channel 10; right-click"},
        {"Audio Gain", "pitchwheel:3", "Key: Left/Right step", "MIDI: Pitch wheel, channel 4"},
    };
    const std::map<std::string, std::string> targets = {{"Fixture 1 Size", "fixture:0:size"},
                                                        {"Fixture 2 Strobe On/Off", "effect_trigger:1:strobe:toggle"},
                                                        {"Audio Gain", "audio:master_gain"}};
    for (const Case& c : cases) {
        if (*c.midi_key) app->midi.midi_mappings[c.midi_key] = targets.at(c.control);
        const std::string tip = tooltip_of(c.control);
        EXPECT_NE(tip.find(c.key_line), std::string::npos) << c.control << ": " << tip;
        EXPECT_NE(tip.find(c.midi_line), std::string::npos) << c.control << ": " << tip;
        EXPECT_EQ(tip.find("MIDI:"), tip.rfind("MIDI:")) << "one MIDI line: " << tip;
    }
}

}  // namespace
}  // namespace orvane
