#pragma once
// A window's whole content in a scroll area as large as the window: on a screen smaller
// than the content it scrolls instead of being cut off, and on a large one it simply
// fills the window.
class QScrollArea;
class QWidget;

namespace orvane {

// Puts content into a frameless, resizable scroll area added to window's layout (one is
// made when the window has none); returns the scroll area.
QScrollArea* scroll_to_fit(QWidget* window, QWidget* content);

}  // namespace orvane
