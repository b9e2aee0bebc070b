#include "ui/main_window.h"

#include <QApplication>
#include <QCloseEvent>

#include "core/app.h"
#include "core/constants.h"
#include "ui/palette.h"

namespace orvane {

MainWindow::MainWindow(App& app) : app_(app) {
    setWindowTitle(QString::fromUtf8(APP_TITLE.data(), static_cast<int>(APP_TITLE.size())));
    resize(1920, 1080);
    setMinimumSize(1280, 720);
    setStyleSheet(QString("QMainWindow { background: %1; }").arg(palette::BG));
    app_.set_views(this);
}

MainWindow::~MainWindow() { app_.set_views(nullptr); }

void MainWindow::destroy_windows() {
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isWindow()) child->deleteLater();
    }
}

void MainWindow::closeEvent(QCloseEvent* event) {
    app_.close();
    event->accept();
}

}  // namespace orvane
