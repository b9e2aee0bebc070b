/*
 * Gives a window its own Escape shortcut, which goes through close(), so the window's closeEvent
 * still decides what closing means.
 */
#include "ui/host/escape_closes.h"

#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

namespace orvane {

void close_on_escape(QWidget* window) {
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), window);
    escape->setObjectName("close_on_escape");
    escape->setContext(Qt::WindowShortcut);
    QObject::connect(escape, &QShortcut::activated, window, [window] { window->close(); });
}

}  // namespace orvane
