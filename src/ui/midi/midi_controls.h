#pragma once
// The controls every pane of the MIDI Config window makes alike: a combo box of fixed
// choices and a section heading.
#include <QStringList>
#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class QWidget;

namespace orvane {

class App;

// chars > 0 gives the box at least that many characters of width.
QComboBox* read_only_combo(QWidget* parent, const QStringList& items, int chars = 0);
QLabel* section_heading(QWidget* parent, const char* text);

}  // namespace orvane
