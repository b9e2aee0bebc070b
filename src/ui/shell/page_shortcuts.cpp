#include "ui/shell/page_shortcuts.h"

#include <QKeySequence>
#include <QShortcut>
#include <QTabWidget>

namespace orvane {

void install_page_shortcuts(QWidget* window, QTabWidget* pages) {
    for (int number = 1; number <= 9; ++number) {
        auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_0 + number)), window);
        shortcut->setContext(Qt::WindowShortcut);
        // The count is read when the key comes: the Cue Builder page comes and goes.
        QObject::connect(shortcut, &QShortcut::activated, pages, [pages, number] {
            if (number <= pages->count()) pages->setCurrentIndex(number - 1);
        });
    }
}

}  // namespace orvane
