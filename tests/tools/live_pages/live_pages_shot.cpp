// Renders the live pages into PNG files in OUT_DIR (default /tmp):
//   orvane_live_pages_shot [OUT_DIR]
// live_16ch.png, live_20ch.png, advanced_dmx_20ch.png, advanced_dmx_aperture.png,
// fixture_config.png. HOME should be a fresh temporary folder; nothing is sent anywhere
// but 127.0.0.1 (the output is never started).
#include <QApplication>
#include <QPixmap>
#include <QTabWidget>
#include <cstdio>
#include <string>

#include "console/app.h"
#include "persistence/window_geometry.h"
#include "ui/host/popouts.h"
#include "ui/qt/qt_dialogs.h"
#include "ui/qt/qt_scheduler.h"
#include "ui/shell/main_window.h"

namespace {

bool save(QWidget* widget, const std::string& path) {
    QApplication::processEvents();
    const QPixmap shot = widget->grab();
    const bool ok = shot.save(QString::fromStdString(path));
    std::printf("%s %dx%d%s\n", path.c_str(), shot.width(), shot.height(), ok ? "" : " (not written)");
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qt_app(argc, argv);
    const std::string dir = argc > 1 ? argv[1] : "/tmp";
    orvane::QtScheduler scheduler;
    orvane::QtDialogs dialogs;
    orvane::App app(scheduler, dialogs);
    app.output.target_ip.set("127.0.0.1");
    bool ok = true;
    {
        orvane::MainWindow window(app);
        orvane::apply_window_geometry(&window, "1920x1080");
        window.show();
        // A look with some life in it: a test card on every fixture, motion on fixture 1.
        app.looks.cue_basic2_test_card();
        app.fixtures[0].set("rot_center", 150, false);
        app.fixtures[0].set("color", 22, false);
        app.profile.refresh_previews();
        ok = save(&window, dir + "/live_16ch.png") && ok;

        app.profile.load_mode("20CH");
        app.profile.refresh_previews();
        ok = save(&window, dir + "/live_20ch.png") && ok;

        window.notebook()->setCurrentWidget(window.advanced_tab(0)->parentWidget());
        window.notebook()->setCurrentWidget(window.adv_tab());
        ok = save(&window, dir + "/advanced_dmx_20ch.png") && ok;
        if (auto* inner = window.advanced_tab(0)->findChild<QTabWidget*>()) {
            inner->setCurrentIndex(1);
            ok = save(&window, dir + "/advanced_dmx_aperture.png") && ok;
        }

        window.commands().run(orvane::Command::open_fixture_config);
        if (QWidget* tools = window.popouts().find("fixture_tools")) {
            ok = save(tools, dir + "/fixture_config.png") && ok;
        } else {
            std::printf("fixture config window did not open\n");
            ok = false;
        }
        app.close();
    }
    return ok ? 0 : 1;
}
