#pragma once
// A control's tooltip and accessible name in one call: what it does, its key and its MIDI
// learn target where it has them, and the name a screen reader or a test tool finds it by.
#include <QString>
#include <string>

class QWidget;

namespace orvane {

struct ControlHelp {
    QString name;        // the accessible name ("ARM", "Master")
    QString what;        // what it does, one line
    QString keys = {};   // its keyboard shortcut, if any
    std::string midi{};  // its MIDI learn target, if any
};

void set_control_help(QWidget* control, const ControlHelp& help);
// The tooltip text set_control_help gives.
QString control_tooltip(const ControlHelp& help);
// Every control under root that has neither a name nor a text of its own is named after
// the label just before it in its layout (to its left in a grid), as a sighted operator
// reads the form, and told its keys in a tooltip when it has none.
void name_after_labels(QWidget* root);

}  // namespace orvane
