#pragma once
// Ctrl+1 ... Ctrl+9 show the main notebook's pages in order, whichever control has focus.
class QTabWidget;
class QWidget;

namespace orvane {

void install_page_shortcuts(QWidget* window, QTabWidget* pages);

}  // namespace orvane
