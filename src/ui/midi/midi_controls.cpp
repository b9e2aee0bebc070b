/*
 * Makes the plain combo boxes and headings that the MIDI panes share.
 */
#include "ui/midi/midi_controls.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "console/app.h"
#include "ui/host/guarded_command.h"
#include "ui/widgets/styles.h"

namespace orvane {

QComboBox* read_only_combo(QWidget* parent, const QStringList& items, int chars) {
    auto* combo = new QComboBox(parent);
    combo->addItems(items);
    // Zero leaves the width to Qt's own sizing; otherwise this is only a minimum, and a layout may
    // still widen the box.
    if (chars) combo->setMinimumWidth(char_width(combo, chars));
    return combo;
}

QLabel* section_heading(QWidget* parent, const char* text) {
    auto* label = new QLabel(text, parent);
    set_style(label, "SubHeader.TLabel");
    return label;
}

}  // namespace orvane
