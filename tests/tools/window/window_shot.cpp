// Renders the main window (and optionally one page) into a PNG:
//   orvane_window_shot OUT.png [WIDTHxHEIGHT] [page index]
// HOME should be a fresh temporary folder; nothing is sent anywhere but 127.0.0.1.
#include <QApplication>
#include <QPixmap>
#include <QTabWidget>
#include <QTimer>
#include <cstdio>
#include <string>

#include "console/app.h"
#include "persistence/window_geometry.h"
#include "ui/qt/qt_dialogs.h"
#include "ui/qt/qt_scheduler.h"
#include "ui/shell/main_window.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUT.png [WIDTHxHEIGHT] [page]\n", argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qt_app(argc, argv);
    orvane::QtScheduler scheduler;
    orvane::QtDialogs dialogs;
    orvane::App app(scheduler, dialogs);
    app.output.target_ip.set("127.0.0.1");
    int status = 0;
    {
        orvane::MainWindow window(app);
        app.start();
        app.finish_file_work();  // the start-up files are in before anything below
        const std::string size = argc > 2 ? argv[2] : "1920x1080";
        orvane::apply_window_geometry(&window, size);
        if (argc > 3) window.notebook()->setCurrentIndex(std::stoi(argv[3]));
        window.show();
        QTimer::singleShot(200, [&] {
            const QPixmap shot = window.grab();
            status = shot.save(argv[1]) ? 0 : 1;
            std::printf("%s %dx%d\n", argv[1], shot.width(), shot.height());
            QApplication::quit();
        });
        QApplication::exec();
        app.close();
    }
    return status;
}
