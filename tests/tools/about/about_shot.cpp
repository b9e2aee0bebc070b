// Renders the About window into a PNG: orvane_about_shot OUT.png [WIDTHxHEIGHT]
// HOME should be a fresh temporary folder; nothing is sent anywhere but 127.0.0.1.
#include <QApplication>
#include <QPixmap>
#include <QTimer>
#include <cstdio>

#include "console/app.h"
#include "ui/host/popouts.h"
#include "ui/qt/qt_dialogs.h"
#include "ui/qt/qt_scheduler.h"
#include "ui/shell/main_window.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUT.png [WIDTHxHEIGHT]\n", argv[0]);
        return 2;
    }
    // Has to be set before QApplication is constructed, which is when Qt picks its platform
    // plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qt_app(argc, argv);
    orvane::QtScheduler scheduler;
    orvane::QtDialogs dialogs;
    orvane::App app(scheduler, dialogs);
    app.output.target_ip.set("127.0.0.1");
    // Starts as failure, so a run where the About window is not found exits with 1.
    int status = 1;
    {
        orvane::MainWindow window(app);
        window.show();
        window.commands().run(orvane::Command::open_about);
        QWidget* about = window.popouts().find("about");
        if (about && argc > 2) orvane::apply_window_geometry(about, argv[2]);
        // Fires only once exec() below runs the event loop, leaving 200 ms for pending layout and
        // paint events. The captured locals outlive it because exec() returns only after quit().
        QTimer::singleShot(200, [&] {
            if (about) {
                const QPixmap shot = about->grab();
                status = shot.save(argv[1]) ? 0 : 1;
                std::printf("%s %dx%d\n", argv[1], shot.width(), shot.height());
            }
            QApplication::quit();
        });
        QApplication::exec();
        // Runs while the window still exists; the window is destroyed at the end of this block,
        // before app.
        app.close();
    }
    return status;
}
