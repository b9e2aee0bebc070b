#pragma once
// The note a channel control row shows beside itself while the wire carries less than
// it is set to ("held: Strobe off"), in the engine's own words.
#include <QString>

#include "core/channel_hold.h"

class QGridLayout;
class QLabel;
class QWidget;

namespace orvane {

// A hidden note at column of the row's first line.
QLabel* add_held_note(QGridLayout* grid, int column);
// "held: Strobe off" below the setting, "sent 134: ILDA offset" above it, empty when the
// wire carries the setting.
QString held_text(const ChannelHold& hold);
// Shows text on the row's note (hidden when empty); rows without a note are left alone.
void show_held_note(QWidget* row, const QString& text);
// What the row's note says now; empty when hidden or absent.
QString held_note_text(const QWidget* row);

}  // namespace orvane
