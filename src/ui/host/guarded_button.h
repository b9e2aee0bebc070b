#pragma once
// A button whose command may fail: the failure shows on the status line under the
// button's text, and the window goes on.
#include <QString>
#include <functional>

class QPushButton;
class QWidget;

namespace orvane {

class App;

QPushButton* guarded_button(QWidget* parent, const QString& text, App& app, std::function<void()> command,
                            Qt::FocusPolicy focus = Qt::StrongFocus);

}  // namespace orvane
