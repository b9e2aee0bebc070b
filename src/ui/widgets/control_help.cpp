#include "ui/widgets/control_help.h"

#include <QWidget>

#include "ui/qt/text.h"

namespace orvane {

QString control_tooltip(const ControlHelp& help) {
    QString text = help.what;
    if (!help.keys.isEmpty()) text += "\nKey: " + help.keys;
    if (!help.midi.empty()) text += "\nMIDI: right-click to learn a control (" + qt_text(help.midi) + ")";
    return text;
}

void set_control_help(QWidget* control, const ControlHelp& help) {
    if (!help.name.isEmpty()) control->setAccessibleName(help.name);
    control->setToolTip(control_tooltip(help));
    control->setAccessibleDescription(help.what);
}

}  // namespace orvane
