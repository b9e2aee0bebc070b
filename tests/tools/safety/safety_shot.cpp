// Renders the main window and the Cue Player pop-out into two PNGs:
//   orvane_safety_shot OUT_PREFIX WIDTHxHEIGHT armed|dark
// (OUT_PREFIX-main.png, OUT_PREFIX-player.png). Armed means connected and armed, with the
// master ramped in. HOME should be a fresh temporary folder; frames go only to 127.0.0.1.
#include <QApplication>
#include <QPixmap>
#include <QTimer>
#include <cstdio>
#include <string>

#include "console/app.h"
#include "persistence/window_geometry.h"
#include "ui/host/commands.h"
#include "ui/qt/qt_dialogs.h"
#include "ui/qt/qt_scheduler.h"
#include "ui/shell/main_window.h"

namespace {

bool save(QWidget* window, const std::string& path) {
    const QPixmap shot = window->grab();
    std::printf("%s %dx%d\n", path.c_str(), shot.width(), shot.height());
    return shot.save(QString::fromStdString(path));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s OUT_PREFIX WIDTHxHEIGHT armed|dark\n", argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qt_app(argc, argv);
    orvane::QtScheduler scheduler;
    orvane::QtDialogs dialogs;
    orvane::App app(scheduler, dialogs);
    app.output.target_ip.set("127.0.0.1");
    const std::string prefix = argv[1], size = argv[2];
    const bool armed = std::string(argv[3]) == "armed";
    int status = 0;
    {
        orvane::MainWindow window(app);
        app.start();
        app.finish_file_work();  // the start-up files are in before anything below
        app.output.target_ip.set("127.0.0.1");
        orvane::apply_window_geometry(&window, size);
        window.show();
        window.commands().run(orvane::Command::open_cue_player);
        QWidget* player = window.popouts().find("cue_player");
        if (player) orvane::apply_window_geometry(player, size);
        if (armed) {
            app.output.start_output();
            app.output.toggle_arm();
        }
        QTimer::singleShot(1500, [&] {
            status = save(&window, prefix + "-main.png") ? 0 : 1;
            if (!player || !save(player, prefix + "-player.png")) status = 1;
            QApplication::quit();
        });
        QApplication::exec();
        app.close();
    }
    return status;
}
