// Renders the main window showing the Cue Player page (with sample cues) or the Cue
// Builder page, or the Cue Player window with a playlist some of whose cues are missing
// and its first step showing, into a PNG:
//   orvane_cue_pages_shot OUT.png player|builder|popout [WIDTHxHEIGHT] [cue count]
// HOME should be a fresh temporary folder; nothing is sent anywhere but 127.0.0.1.
#include <QApplication>
#include <QPixmap>
#include <QTabWidget>
#include <QTimer>
#include <cstdio>
#include <string>
#include <vector>

#include "console/app.h"
#include "core/channel_tables.h"
#include "persistence/window_geometry.h"
#include "ui/host/commands.h"
#include "ui/host/popouts.h"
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

// Every sample cue once, with a missing cue after every third, and a long tail.
void sample_playlist(orvane::App& app) {
    orvane::Json entries = orvane::Json::array();
    const std::vector<std::string> names = app.cues.cue_names();
    for (std::size_t i = 0; i < 3000; ++i) {
        const std::string cue = i % 4 == 3 ? "Missing Cue " + std::to_string(i) : names[i % names.size()];
        entries.push_back({{"cue", cue}, {"ms", 500 + 250 * static_cast<int>(i % 5)}, {"beats", 1.0 + i % 3}});
    }
    app.playlist.set_entries(entries);
}

QWidget* shown_window(orvane::MainWindow& window, const std::string& mode, const char* size) {
    if (mode != "popout") {
        orvane::apply_window_geometry(&window, size);
        window.notebook()->setCurrentWidget(mode == "builder" ? window.cue_builder_tab() : window.cue_tab());
        window.show();
        return &window;
    }
    sample_playlist(window.app());
    window.commands().run(orvane::Command::open_cue_player);
    QWidget* player = window.popouts().find("cue_player");
    orvane::apply_window_geometry(player, size);
    window.app().playlist.start_preview_playlist();
    return player;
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
        app.finish_file_work();  // the start-up files are in before anything below
        const bool builder = std::string(argv[2]) == "builder";
        app.cues.show_cue_builder_tab.set(builder);
        sample_cues(app, argc > 4 ? std::stoi(argv[4]) : 20);
        if (!app.cues.cue_names().empty()) app.cues.select_cue(app.cues.cue_names()[1], false);
        QWidget* shown = shown_window(window, argv[2], argc > 3 ? argv[3] : "1920x1080");
        QTimer::singleShot(300, [&] {
            const QPixmap shot = shown->grab();
            status = shot.save(argv[1]) ? 0 : 1;
            std::printf("%s %dx%d\n", argv[1], shot.width(), shot.height());
            QApplication::quit();
        });
        QApplication::exec();
        app.close();
    }
    return status;
}
