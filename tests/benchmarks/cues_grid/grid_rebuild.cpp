// Rebuilds the Cue Player grid offscreen with 73 tiles (no thumbnails), 72 tiles with
// thumbnails and 2,000 tiles, and prints the distribution of (a) the rebuild itself and
// (b) with the old tiles' deletion and the layout, (c) with the first paint as well. The
// output runs armed at 30 fps to a receiver on 127.0.0.1 meanwhile; for each case it
// prints the gaps between frames, against the 33.3 ms period.
//   cues_grid_rebuild [repeats]
// HOME should be a fresh temporary folder; every frame goes to 127.0.0.1 only.
#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "console/app.h"
#include "core/channel_tables.h"
#include "support/artnet_receiver.h"
#include "support/scripted_dialogs.h"
#include "ui/cues/cue_grid_page.h"
#include "ui/qt/qt_scheduler.h"
#include "ui/shell/main_window.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void report(const char* what, std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    const auto at = [&](double q) { return samples[static_cast<std::size_t>(q * (samples.size() - 1))]; };
    std::printf("  %-34s n=%-4zu median %8.2f ms  p90 %8.2f ms  max %8.2f ms\n", what, samples.size(), at(0.5), at(0.9),
                samples.back());
}

void run_events_for(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Arrival times of the frames on loopback, taken on a thread of its own.
class FrameClock {
public:
    explicit FrameClock(orvane::testing::ArtNetReceiver& receiver)
        : thread_([this, &receiver] {
              while (!stop_) {
                  for (std::size_t i = 0, n = receiver.receive_raw(1, 20).size(); i < n; ++i) {
                      std::lock_guard lock(mutex_);
                      arrivals_.push_back(ms_since(epoch_));
                  }
              }
          }) {}
    ~FrameClock() {
        stop_ = true;
        thread_.join();
    }
    std::vector<double> take() {
        std::lock_guard lock(mutex_);
        std::vector<double> out;
        out.swap(arrivals_);
        return out;
    }

private:
    Clock::time_point epoch_ = Clock::now();
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::vector<double> arrivals_;
    std::thread thread_;
};

void fill(orvane::App& app, int count) {
    orvane::CueLibrary::ChangeBatch batch(app.cues);
    for (const std::string& name : app.cues.cue_names()) app.cues.remove_cue(name);
    for (int i = 0; i < count; ++i) {
        const auto& preset = orvane::COLOR_PRESETS[static_cast<std::size_t>(i) % std::size(orvane::COLOR_PRESETS)];
        app.cues.store_cue("Cue " + std::to_string(i + 1),
                           {{"color", preset.name}, {"group", "Basic Geometry 1"}, {"graphic", (i * 4) % 256}});
    }
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qt_app(argc, argv);
    const int repeats = argc > 1 ? std::max(3, std::stoi(argv[1])) : 20;
    orvane::QtScheduler scheduler;
    orvane::testing::ScriptedDialogs dialogs;
    orvane::App app(scheduler, dialogs);
    app.output.target_ip.set("127.0.0.1");
    orvane::testing::ArtNetReceiver receiver;
    app.output.sender.port = receiver.port();

    orvane::MainWindow window(app);
    window.resize(1920, 1080);
    window.show();
    window.notebook()->setCurrentWidget(window.cue_tab());
    auto* page = window.findChild<orvane::CueGridPage*>();
    if (!page) return 1;

    app.output.start_output();
    app.output.toggle_arm();
    run_events_for(400);
    FrameClock frames(receiver);

    struct Case {
        const char* name;
        int tiles;
        int repeats;
    };
    for (const Case& c : {Case{"73 tiles, no thumbnails", 73, repeats}, Case{"72 tiles with thumbnails", 72, repeats},
                          Case{"2000 tiles", 2000, std::max(3, repeats / 4)}}) {
        fill(app, c.tiles);
        run_events_for(200);
        frames.take();
        std::vector<double> rebuild, with_layout, with_paint;
        for (int r = 0; r < c.repeats; ++r) {
            const auto start = Clock::now();
            page->refresh();
            rebuild.push_back(ms_since(start));
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QApplication::processEvents();
            with_layout.push_back(ms_since(start));
            page->grab();
            with_paint.push_back(ms_since(start));
            run_events_for(60);  // let the frame loop run between rebuilds
        }
        const std::vector<double> arrivals = frames.take();
        std::vector<double> gaps;
        for (std::size_t i = 1; i < arrivals.size(); ++i) gaps.push_back(arrivals[i] - arrivals[i - 1]);
        std::printf("%s (%zu buttons)\n", c.name, page->buttons().size());
        report("rebuild", rebuild);
        report("rebuild + old tiles gone + layout", with_layout);
        report("... + first paint of the page", with_paint);
        if (!gaps.empty()) report("frame gaps while rebuilding", gaps);
    }
    app.output.stop_output();
    return 0;
}
