// The Cue Player window beside the main window, both shown: prints the p50/p90/max of
// (a) a forced grid rebuild with 500 cues, with the old tiles' deletion, the layout and
// the first paint (goal under 300 ms), (b) the grid poll's change check, a render with
// nothing changed, with 5,000 cues (goal under 2 ms), and (c) the frame stream's
// inter-arrival deviation from the period, with the player hidden and then shown while
// its level meter and grid poll run.
//
//   cue_player_probe [repeats] [seconds per stream phase]     (default: 20 and 10)
//
// Makes its own fresh HOME and streams to a receiver on 127.0.0.1 only. Run it in a
// loopback-only network namespace.
#include <stdlib.h>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "benchmarks/output/arrival_clock.h"
#include "console/app.h"
#include "core/channel_tables.h"
#include "support/scripted_dialogs.h"
#include "ui/cues/cue_player_window.h"
#include "ui/qt/qt_scheduler.h"
#include "ui/shell/main_window.h"

namespace {

using Clock = std::chrono::steady_clock;
using orvane::probe::percentile;

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// An empty sample set prints no row, which also keeps max_element from being dereferenced at the
// end of an empty range. The flush puts each row out as its phase finishes.
void report(const char* what, const std::vector<double>& samples) {
    if (samples.empty()) return;
    std::printf("  %-44s n=%-5zu p50 %9.3f ms  p90 %9.3f ms  max %9.3f ms\n", what, samples.size(),
                percentile(samples, 50), percentile(samples, 90), *std::max_element(samples.begin(), samples.end()));
    std::fflush(stdout);
}

// Spins a nested event loop on the calling thread, so timers, layout and paints keep running
// during the wait, which a plain sleep would hold up. The timer belongs to the loop object and
// dies with it.
void run_events_for(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Replaces the whole library: every cue goes, then "Cue 1" to "Cue count" come in, with one change
// batch held over both steps until the function returns.
void fill(orvane::App& app, int count) {
    orvane::CueLibrary::ChangeBatch batch(app.cues);
    for (const std::string& name : app.cues.cue_names()) app.cues.remove_cue(name);
    for (int i = 0; i < count; ++i) {
        const auto& preset = orvane::COLOR_PRESETS[static_cast<std::size_t>(i) % std::size(orvane::COLOR_PRESETS)];
        // The graphic climbs by 4 and wraps at 256: Cue 1 gets 0, Cue 64 gets 252 and Cue 65 gets
        // 0 again, so there are 64 different values.
        app.cues.store_cue("Cue " + std::to_string(i + 1),
                           {{"color", preset.name}, {"group", "Basic Geometry 1"}, {"graphic", (i * 4) % 256}});
    }
}

// |inter-arrival - period| of the frames received during one stream phase.
std::vector<double> deviations(const std::vector<double>& arrivals, double period, long long& lost) {
    std::vector<double> out;
    lost = 0;
    // Starts at the second arrival because each interval needs a predecessor; with fewer than two
    // arrivals the result is empty and lost stays 0.
    for (std::size_t i = 1; i < arrivals.size(); ++i) {
        const double interval = arrivals[i] - arrivals[i - 1];
        out.push_back(std::fabs(interval - period));
        // Counts the whole periods skipped inside a gap. With a 25 ms period, a 74 ms gap rounds
        // to 3 periods, so 2 frames are lost; a 10 ms gap rounds to 0 and the max keeps it from
        // counting as -1.
        lost += std::max(0LL, std::llround(interval / period) - 1);
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    const int repeats = argc > 1 ? std::max(3, std::stoi(argv[1])) : 20;
    const double seconds = argc > 2 ? std::max(1.0, std::stod(argv[2])) : 10.0;

    // mkdtemp fills in the X's in place, so this has to be a writable array, and home points into
    // it.
    char home_pattern[] = "/tmp/orvane_cue_player_probe_XXXXXX";
    const char* home = ::mkdtemp(home_pattern);
    if (!home) return 1;
    ::setenv("HOME", home, 1);
    // Qt picks its platform plugin when QApplication is constructed, so this has to be set before
    // then.
    qputenv("QT_QPA_PLATFORM", "offscreen");

    // The inner block destroys the window, then the App, and QApplication last, all before the
    // HOME folder is removed.
    int status = 0;
    {
        QApplication qt_app(argc, argv);
        orvane::QtScheduler scheduler;
        orvane::testing::ScriptedDialogs dialogs;
        orvane::App app(scheduler, dialogs);
        app.output.target_ip.set("127.0.0.1");
        orvane::probe::ArrivalClock clock;
        app.output.sender.port = clock.port();

        orvane::MainWindow window(app);
        window.resize(1920, 1080);
        window.show();
        window.commands().run(orvane::Command::open_cue_player);
        QWidget* player = window.popouts().find("cue_player");
        if (!player || orvane::render_cue_player_grid(player, false) < 0) return 1;
        run_events_for(300);

        std::printf("(a) forced grid rebuild, 500 cues (goal < 300 ms incl. layout and first paint)\n");
        fill(app, 500);
        run_events_for(200);
        std::vector<double> rebuild, with_layout, with_paint;
        int tiles = 0;
        for (int r = 0; r < repeats; ++r) {
            // All three figures run from this one start, so each includes the one before it.
            const auto start = Clock::now();
            tiles = orvane::render_cue_player_grid(player, true);
            rebuild.push_back(ms_since(start));
            // processEvents() does not deliver deferred deletions, so without this call the old
            // tiles' destruction would be missing from the timing.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QApplication::processEvents();
            with_layout.push_back(ms_since(start));
            // Renders the window at once into a pixmap that is thrown away; only the time it takes
            // matters.
            player->grab();
            with_paint.push_back(ms_since(start));
            run_events_for(50);
        }
        std::printf("  %d tiles\n", tiles);
        report("rebuild", rebuild);
        report("rebuild + old tiles gone + layout", with_layout);
        report("... + first paint of the window", with_paint);

        std::printf("(b) grid poll's change check, 5,000 cues, nothing changed (goal < 2 ms)\n");
        fill(app, 5000);
        // The forced rebuild and the deletion of old tiles come before the timing, so the checks
        // below find the grid already up to date.
        tiles = orvane::render_cue_player_grid(player, true);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        run_events_for(300);
        std::vector<double> check;
        for (int r = 0; r < repeats * 10; ++r) {
            const auto start = Clock::now();
            orvane::render_cue_player_grid(player, false);
            check.push_back(ms_since(start));
        }
        std::printf("  %d tiles\n", tiles);
        report("render_grid(false)", check);

        std::printf("(c) frame stream at %d fps to 127.0.0.1, %.0f s per phase: |inter-arrival - period|\n",
                    app.output.fps.get(), seconds);
        fill(app, 500);
        run_events_for(300);
        app.output.live_var.set(false);  // only the frame clock's frames reach the receiver
        app.output.start_output();
        app.output.toggle_arm();
        run_events_for(500);
        // In milliseconds: 40 fps gives 25.
        const double period = 1000.0 / app.output.fps.get();
        for (const bool shown : {false, true}) {
            if (shown) {
                player->show();
            } else {
                player->hide();
            }
            run_events_for(500);
            // Discards the arrivals gathered while the player was being hidden or shown, so they
            // don't enter this phase.
            clock.take();
            const double wall_start = orvane::probe::clock_ms(CLOCK_MONOTONIC);
            run_events_for(static_cast<int>(seconds * 1000));
            const double wall = orvane::probe::clock_ms(CLOCK_MONOTONIC) - wall_start;
            // Gives the last datagrams time to reach the receiver. The wall time is already taken,
            // so this pause is not in it.
            std::this_thread::sleep_for(std::chrono::milliseconds(60));
            const std::vector<double> arrivals = clock.take();
            long long lost = 0;
            const std::vector<double> gaps = deviations(arrivals, period, lost);
            // Gaps are only seen between two frames, so a stream that starts late or stops early
            // shows up as a span well short of the wall time. At 25 ms, 400 frames span 9975 ms.
            const double span = arrivals.size() > 1 ? arrivals.back() - arrivals.front() : 0.0;
            std::printf("  %s: %zu frames over %.0f ms of %.0f ms, %lld lost\n",
                        shown ? "player shown (meter + grid poll, 500 cues)" : "player hidden", arrivals.size(), span,
                        wall, lost);
            report("deviation", gaps);
        }
        // toggle_arm() flips the state and does not set it, so this confirms the output is still
        // armed after both phases; if not, the exit status is 1.
        if (!app.output.armed().get()) status = 1;
        app.output.stop_output();
        run_events_for(300);
        app.close();
    }
    std::error_code ec;
    // With the error_code overload a failed removal neither throws nor changes the exit status.
    std::filesystem::remove_all(home, ec);
    return status;
}
