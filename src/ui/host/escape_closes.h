#pragma once
// Escape closes a tool window or a dialog, as on every desktop. The main window never
// gets this: Escape there must not end a show.
class QWidget;

namespace orvane {

// From now on Escape anywhere in window closes it (an open list or menu takes its own
// Escape first, and a control that is being typed into keeps it).
void close_on_escape(QWidget* window);

}  // namespace orvane
