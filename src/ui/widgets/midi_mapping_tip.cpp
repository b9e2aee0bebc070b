/*
 * Keeps the MIDI line of a control's tooltip current by rewriting it just before the tooltip
 * appears. tell_midi_mapping installs a MappingTip on the control; on each tooltip event it asks
 * for the target, and midi_mapping_line searches the App's mappings for the keys bound to it.
 * Nothing has to be told when a mapping changes.
 */
#include "ui/widgets/midi_mapping_tip.h"

#include <QEvent>
#include <QStringList>
#include <QWidget>

#include "console/app.h"
#include "ui/qt/text.h"

namespace orvane {
namespace {

// Marks the line to replace. control_tooltip starts its learn hint with the same text, so changing
// one without the other would leave two MIDI lines.
constexpr const char* LINE_START = "MIDI: ";

class MappingTip : public QObject {
public:
    MappingTip(QWidget* control, App& app, std::function<std::string()> target)
        : QObject(control), control_(control), app_(app), target_(std::move(target)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::ToolTip) return false;
        // The line this filter wrote last time, and the learn hint of the control's help,
        // give way to the mapping as it stands now.
        QStringList lines = control_->toolTip().split('\n');
        lines.removeIf([](const QString& line) { return line.startsWith(LINE_START); });
        lines.append(midi_mapping_line(app_, target_()));
        control_->setToolTip(lines.join('\n'));
        // Not consumed, so the control goes on to show the tooltip with the text just set.
        return false;
    }

private:
    QWidget* control_;
    App& app_;
    std::function<std::string()> target_;
};

}  // namespace

// Keys are split at colons into kind, channel and number, with channels counted from 0 in the key
// and from 1 in the text: "control_change:0:7" becomes "CC 7, channel 1". A key of another shape
// is shown unchanged.
QString midi_key_text(std::string_view key) {
    const QStringList parts = qt_text(key).split(':');
    const auto channel = [&](int at) { return QString("channel %1").arg(parts.value(at).toInt() + 1); };
    if (parts.size() == 3 && parts[0] == "control_change") return "CC " + parts[2] + ", " + channel(1);
    if (parts.size() == 3 && (parts[0] == "note_on" || parts[0] == "note_off")) {
        return "Note " + parts[2] + ", " + channel(1);
    }
    if (parts.size() == 2 && parts[0] == "pitchwheel") return "Pitch wheel, " + channel(1);
    return qt_text(key);
}

QString midi_mapping_line(const App& app, const std::string& target) {
    QStringList mapped;
    // Several keys may be bound to one target, so all matches are collected. The is_string test
    // comes first because get<std::string>() throws on any other JSON type.
    for (const auto& [key, value] : app.midi.midi_mappings.items()) {
        if (value.is_string() && value.get<std::string>() == target) mapped.append(midi_key_text(key));
    }
    if (mapped.isEmpty()) return QString(LINE_START) + "not mapped; right-click to learn";
    return QString(LINE_START) + mapped.join(" / ") + "; right-click to learn another";
}

// The control owns the filter. The target is a callback asked at each tooltip, so a control whose
// target changes shows the mapping of the present one.
void tell_midi_mapping(QWidget* control, App& app, std::function<std::string()> target) {
    control->installEventFilter(new MappingTip(control, app, std::move(target)));
}

}  // namespace orvane
