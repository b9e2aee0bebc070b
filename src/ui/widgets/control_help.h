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

}  // namespace orvane
