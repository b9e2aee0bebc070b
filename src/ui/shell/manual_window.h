#pragma once
// The operator's manual shipped with the program (manual.html, installed beside it), shown
// in a tool window at the section of the window the operator was in.
#include <QString>
#include <QStringList>

class QWidget;

namespace orvane {

struct Host;

// Where the manual is looked for, first found wins: the installed data folder, then
// beside the program (a build folder).
QStringList manual_locations();
// The manual's section for a window: a pop-out's own, or the main window's current page.
QString manual_section_for(const QWidget* window, const QWidget* main_window);
// Opens the manual at section, or moves an open one there.
void open_manual(Host& host, const QString& section);

}  // namespace orvane
