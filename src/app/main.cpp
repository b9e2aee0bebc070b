// The console's entry point: builds the engine, then the window, then starts both.
#include <QApplication>

#include "core/app.h"
#include "ui/main_window.h"
#include "ui/qt_dialogs.h"
#include "ui/qt_scheduler.h"

int main(int argc, char** argv) {
    QApplication qt_app(argc, argv);
    orvane::QtScheduler scheduler;
    orvane::QtDialogs dialogs;
    orvane::App app(scheduler, dialogs);
    int status = 0;
    {
        orvane::MainWindow window(app);
        dialogs.set_parent(&window);
        app.start();
        window.show();
        status = QApplication::exec();
        app.close();
        dialogs.set_parent(nullptr);
    }
    return status;
}
