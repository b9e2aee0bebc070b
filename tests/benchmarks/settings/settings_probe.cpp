// Measures the Pattern Library page and the Settings window on the real event loop and
// prints distributions:
//   orvane_settings_probe [runs=21]
// - page_construct_ms: a new PatternSelectionPage made while hidden (its share of start-up);
// - page_build_ms: one made and first shown (the first tab's tiles built and painted);
// - tab_first_ms[i]: each tab's first display (tiles built, drawn and painted);
// - click_to_frame_us: a left click on a tile to its ArtDmx datagram at a loopback
//   receiver;
// - settings_open_ms, settings_ui_share_pct: opening the window, and the interface
//   thread's CPU time per wall second with the window open minus with it closed;
// - frame_interval_ms while the meter runs (output at 30 fps);
// - rss_mb at the end.
// HOME should be a fresh folder; every frame goes to 127.0.0.1 (run it in a loopback-only
// network namespace to be sure).
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMouseEvent>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "audio/fake_audio_backend.h"
#include "console/app.h"
#include "console/diagnostics.h"
#include "support/artnet_receiver.h"
#include "ui/host/popouts.h"
#include "ui/patterns/pattern_selection_page.h"
#include "ui/qt/qt_dialogs.h"
#include "ui/qt/qt_scheduler.h"
#include "ui/settings/settings_window.h"
#include "ui/shell/main_window.h"
#include "ui/widgets/pattern_preview.h"

namespace {

double now_ms() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double thread_cpu_ms() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

void print(const char* name, std::vector<double> v) {
    if (v.empty()) return;
    std::sort(v.begin(), v.end());
    const auto at = [&](double q) { return v[static_cast<std::size_t>(q * static_cast<double>(v.size() - 1))]; };
    std::printf("%-26s n=%-4zu min %8.3f  p50 %8.3f  p90 %8.3f  max %8.3f\n", name, v.size(), v.front(), at(0.5),
                at(0.9), v.back());
}

void spin(double ms) {
    const double until = now_ms() + ms;
    while (now_ms() < until) QApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Interface-thread CPU per wall time over ms of the event loop running as in the program
// (waiting for events, not polling).
double ui_share_pct(int ms) {
    const double cpu0 = thread_cpu_ms(), wall0 = now_ms();
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    return 100.0 * (thread_cpu_ms() - cpu0) / (now_ms() - wall0);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qt_app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
    orvane::QtScheduler scheduler;
    orvane::QtDialogs dialogs;
    orvane::App app(scheduler, dialogs);
    app.output.target_ip.set("127.0.0.1");
    orvane::testing::ArtNetReceiver receiver;
    app.output.sender.port = receiver.port();
    auto fake = std::make_unique<orvane::testing::FakeAudioBackend>();
    fake->devices = {{0, "Line In", 2}};
    app.audio.use_backend(std::move(fake));
    app.audio.preview_playlist_audio_input.set("0: Line In");

    orvane::MainWindow window(app);
    window.resize(1920, 1080);
    window.show();
    spin(200);

    // What start-up pays: the page made while another page shows.
    std::vector<double> construct;
    for (int r = 0; r < runs; ++r) {
        QWidget holder;
        const double t0 = now_ms();
        auto* hidden = new orvane::PatternSelectionPage(&holder, app);
        construct.push_back(now_ms() - t0);
        delete hidden;
    }
    print("page_construct_ms", construct);

    std::vector<double> build;
    std::vector<std::vector<double>> first_tab(7);
    for (int r = 0; r < runs; ++r) {
        QWidget holder;
        holder.resize(1600, 900);
        holder.show();
        const double t0 = now_ms();
        auto* page = new orvane::PatternSelectionPage(&holder, app);
        page->resize(1600, 900);
        page->show();
        page->repaint();
        build.push_back(now_ms() - t0);
        for (int tab = 1; tab < page->style_tabs->count(); ++tab) {
            const double t1 = now_ms();
            page->style_tabs->setCurrentIndex(tab);
            page->repaint();
            QApplication::processEvents();
            first_tab[static_cast<std::size_t>(tab)].push_back(now_ms() - t1);
        }
    }
    print("page_build_ms", build);
    for (int tab = 1; tab < 7; ++tab) {
        print(("tab_first_ms[" + std::to_string(tab) + "]").c_str(), first_tab[static_cast<std::size_t>(tab)]);
    }

    // Click to frame: the output running slowly, so loop frames rarely fall in between.
    window.notebook()->setCurrentWidget(window.pattern_tab());
    auto* page = window.pattern_tab()->findChild<orvane::PatternSelectionPage*>();
    app.output.fps.set(1);
    app.output.start_output();
    spin(100);
    receiver.receive();
    std::vector<double> click;
    for (int i = 0; i < runs * 10; ++i) {
        receiver.receive();
        const auto& tile = page->style_specs[0].tiles[static_cast<std::size_t>(i % 64)];
        const double t0 = now_ms();
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), tile.preview->mapToGlobal(QPointF(10, 10)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tile.preview, &press);
        if (!receiver.receive_raw(1, 1000).empty()) click.push_back((now_ms() - t0) * 1000.0);
    }
    print("click_to_frame_us", click);
    app.output.stop_output();

    // The settings window's share of the interface thread, and the frames meanwhile.
    app.output.fps.set(30);
    app.output.start_output();
    spin(300);
    std::vector<double> closed_share, open_share, opens;
    for (int r = 0; r < 5; ++r) {
        closed_share.push_back(ui_share_pct(1000));
        const double t0 = now_ms();
        window.commands().run(orvane::Command::open_settings);
        QApplication::processEvents();
        opens.push_back(now_ms() - t0);
        receiver.receive();
        open_share.push_back(ui_share_pct(1000));
        window.commands().run(orvane::Command::open_settings);  // closes it
        spin(50);
    }
    std::vector<double> delta;
    for (std::size_t i = 0; i < open_share.size(); ++i) delta.push_back(open_share[i] - closed_share[i]);
    print("settings_open_ms", opens);
    print("ui_share_closed_pct", closed_share);
    print("ui_share_open_pct", open_share);
    print("settings_ui_share_pct", delta);

    window.commands().run(orvane::Command::open_settings);
    spin(100);
    receiver.receive();
    // Arrival times taken on a thread of their own, so the measuring never waits on the
    // interface thread it measures.
    std::vector<double> arrivals;
    std::atomic<bool> stop{false};
    std::thread catcher([&] {
        while (!stop.load()) {
            for (std::size_t n = receiver.receive_raw(1, 50).size(); n > 0; --n) arrivals.push_back(now_ms());
        }
    });
    QEventLoop loop;
    QTimer::singleShot(3000, &loop, &QEventLoop::quit);
    loop.exec();
    stop.store(true);
    catcher.join();
    std::vector<double> intervals;
    for (std::size_t i = 1; i < arrivals.size(); ++i) intervals.push_back(arrivals[i] - arrivals[i - 1]);
    print("frame_interval_ms", intervals);
    app.output.stop_output();
    const auto rss = orvane::process_rss_mib();
    std::printf("rss_mb %.1f\n", rss ? *rss : -1.0);
    app.close();
    return 0;
}
