// Renders the main window showing the Cue Player page (with sample cues) or the Cue
// Builder page into a PNG:
//   orvane_cue_pages_shot OUT.png player|builder [WIDTHxHEIGHT] [cue count]
// HOME should be a fresh temporary folder; nothing is sent anywhere but 127.0.0.1.
#include <QApplication>
#include <QPixmap>
#include <QTabWidget>
#include <QTimer>
#include <cstdio>
#include <string>

#include "console/app.h"
#include "core/channel_tables.h"
#include "persistence/window_geometry.h"
#include "ui/qt/qt_dialogs.h"
#include "ui/qt/qt_scheduler.h"
#include "ui/shell/main_window.h"

namespace {

const char* const LOOKS[] = {"Manual Pattern", "Built-In Effect", "Line Effect", "Manual Pattern"};
const char* const NAMES[] = {"Opening Tunnel", "Red Fan",      "Blue Wave Long Name For Wrapping",
                             "Cyan Grid",      "Purple Orbit", "Yellow Burst",
                             "Green Lines",    "Auto Colour",  "Initial",
                             "Rainbow Spin"};

void sample_cues(orvane::App& app, int count) {
    orvane::CueLibrary::ChangeBatch batch(app.cues);
    for (int i = 0; i < count; ++i) {
        const auto& color = orvane::COLOR_PRESETS[static_cast<std::size_t>(i) % std::size(orvane::COLOR_PRESETS)];
        const auto& group = orvane::GROUP_PRESETS[static_cast<std::size_t>(i) % 4];
        const std::string name = std::string(NAMES[i % std::size(NAMES)]) + (i >= 10 ? " " + std::to_string(i) : "");
        app.cues.store_cue(name, {{"name", name},
                                  {"look", LOOKS[i % std::size(LOOKS)]},
                                  {"color", i == 13 ? orvane::Json(12) : orvane::Json(color.name)},
                                  {"group", group.name},
                                  {"graphic", (i * 9) % 200},
                                  {"size", 60 + (i * 7) % 120}});
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUT.png player|builder [WIDTHxHEIGHT] [cue count]\n", argv[0]);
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
        const bool builder = std::string(argv[2]) == "builder";
        app.cues.show_cue_builder_tab.set(builder);
        sample_cues(app, argc > 4 ? std::stoi(argv[4]) : 20);
        if (!app.cues.cue_names().empty()) app.cues.select_cue(app.cues.cue_names()[1], false);
        orvane::apply_window_geometry(&window, argc > 3 ? argv[3] : "1920x1080");
        window.notebook()->setCurrentWidget(builder ? window.cue_builder_tab() : window.cue_tab());
        window.show();
        QTimer::singleShot(300, [&] {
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
