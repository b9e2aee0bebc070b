// The frame stream measured with the whole main window on screen, armed to 127.0.0.1:
// per rate, three phases of the window (idle: only the output monitor refreshes; busy:
// the pages flip every 80 ms and a slider moves 20 times a second; block: the interface
// thread is held for 500 ms once). Prints, per rate and phase, delivered/configured
// ratio, the p50/p99/max deviation of the inter-arrival times from the period, frames
// lost (deadlines without a frame), and the console's CPU as a share of one core.
//
//   output_window_probe [seconds per phase] [rates...]     (default: 10 s at 30 44 60)
//
// The live flag is off while measuring, so every frame received is one of the frame
// clock's; the slider's writes still redraw the window as in a show. Uses the platform
// of QT_QPA_PLATFORM (offscreen when no display); makes its own fresh HOME. Run it in a
// loopback-only network namespace.
//
// It takes real-time priority as the console does (a file capability on this binary,
// an rtprio limit, or RealtimeKit) and prints which it got. ORVANE_PROBE_PHASES limits
// the phases ("idle busy", say). With ORVANE_FLOOR_SENDER naming the floor sender (and
// ORVANE_FLOOR_PRIORITY=fifo to have it take SCHED_FIFO 20), the floor runs beside every
// phase at the same rate, received by a second clock, and each row adds its p99 and max
// and ours divided by them.
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <QApplication>
#include <QEventLoop>
#include <QSlider>
#include <QTabWidget>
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

#include "arrival_clock.h"
#include "console/app.h"
#include "core/realtime.h"
#include "core/realtime_start.h"
#include "ui/host/popouts.h"
#include "ui/qt/qt_dialogs.h"
#include "ui/qt/qt_rtkit.h"
#include "ui/qt/qt_scheduler.h"
#include "ui/shell/main_window.h"

namespace {

using orvane::probe::clock_ms;
using orvane::probe::percentile;

void run_events_for(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

enum class Phase { idle, busy, block };
const char* phase_name(Phase phase) {
    switch (phase) {
        case Phase::idle:
            return "idle";
        case Phase::busy:
            return "busy";
        case Phase::block:
            return "block";
    }
    return "?";
}

// What the window does while a phase runs.
class Workload {
public:
    explicit Workload(orvane::MainWindow& window) : window_(window) {}

    void flip() {
        const int fixture = (flips_ / 2) % orvane::FIXTURE_COUNT;
        if (flips_ % 2 == 0) {
            window_.notebook()->setCurrentWidget(window_.live_tab());
            window_.fixture_tabs()->setCurrentIndex(fixture);
        } else {
            window_.notebook()->setCurrentWidget(window_.adv_tab());
            window_.adv_tabs()->setCurrentIndex((fixture + 1) % orvane::FIXTURE_COUNT);
        }
        ++flips_;
    }

    // One step of a slider on the page in view, back and forth over a short stretch.
    void move_slider() {
        QWidget* page = window_.notebook()->currentWidget() == window_.adv_tab()
                            ? window_.adv_tabs()->currentWidget()
                            : window_.fixture_tabs()->currentWidget();
        if (!page) return;
        QSlider* chosen = nullptr;
        for (QSlider* slider : page->findChildren<QSlider*>()) {
            if (slider->isVisible() && slider->isEnabled() && slider->maximum() - slider->minimum() >= 40) {
                chosen = slider;
                break;
            }
        }
        if (!chosen) return;
        const int step = (moves_ / 20) % 2 == 0 ? 2 : -2;
        chosen->setValue(std::clamp(chosen->value() + step, chosen->minimum(), chosen->maximum()));
        ++moves_;
    }

private:
    orvane::MainWindow& window_;
    int flips_ = 0;
    int moves_ = 0;
};

struct Row {
    std::size_t frames = 0;
    double ratio = 0, p50 = 0, p99 = 0, max = 0, cpu = 0, stream_cpu = 0;
    long long lost = 0;
};

Row analyse(const std::vector<double>& arrivals, double period, double cpu_share) {
    Row row;
    row.frames = arrivals.size();
    row.cpu = cpu_share;
    std::vector<double> deviations;
    for (std::size_t i = 1; i < arrivals.size(); ++i) {
        const double interval = arrivals[i] - arrivals[i - 1];
        deviations.push_back(std::fabs(interval - period));
        // A gap of k periods left k - 1 deadlines without a frame.
        row.lost += std::max(0LL, std::llround(interval / period) - 1);
    }
    const double span = arrivals.size() > 1 ? arrivals.back() - arrivals.front() : 0.0;
    if (span > 0) row.ratio = static_cast<double>(arrivals.size() - 1) * period / span;
    row.p50 = percentile(deviations, 50);
    row.p99 = percentile(deviations, 99);
    row.max = deviations.empty() ? 0.0 : *std::max_element(deviations.begin(), deviations.end());
    return row;
}

bool phase_wanted(Phase phase) {
    const QByteArray wanted = qgetenv("ORVANE_PROBE_PHASES");
    return wanted.isEmpty() || wanted.split(' ').contains(phase_name(phase));
}

// The floor sender for one phase, sending to port; 0 when none is configured.
pid_t start_floor(int port, int fps, double seconds) {
    const char* floor = std::getenv("ORVANE_FLOOR_SENDER");
    if (!floor || !*floor) return 0;
    const char* priority = std::getenv("ORVANE_FLOOR_PRIORITY");
    std::vector<std::string> args = {floor, std::to_string(port), std::to_string(fps), std::to_string(seconds),
                                     priority ? priority : "ordinary"};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawn(&pid, floor, nullptr, nullptr, argv.data(), environ) != 0) return 0;
    return pid;
}

}  // namespace

int main(int argc, char** argv) {
    // As the console does, before anything else: priority from the file's capability.
    const orvane::realtime::StartUp realtime = orvane::realtime::start_up();
    std::printf("start-up: %s\n", orvane::realtime::start_up_text(realtime).c_str());
    const double seconds = argc > 1 ? std::max(1.0, std::stod(argv[1])) : 10.0;
    std::vector<int> rates;
    for (int i = 2; i < argc; ++i) rates.push_back(std::stoi(argv[i]));
    if (rates.empty()) rates = {30, 44, 60};

    char home_pattern[] = "/tmp/orvane_window_probe_XXXXXX";
    const char* home = ::mkdtemp(home_pattern);
    if (!home) return 1;
    ::setenv("HOME", home, 1);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }

    int status = 0;
    {
        QApplication qt_app(argc, argv);
        static orvane::QtRtkit rtkit;
        orvane::realtime::use_rtkit(&rtkit);
        orvane::QtScheduler scheduler;
        orvane::QtDialogs dialogs;
        orvane::App app(scheduler, dialogs);
        app.output.target_ip.set("127.0.0.1");
        orvane::probe::ArrivalClock clock;
        orvane::probe::ArrivalClock floor_clock;
        app.output.sender.port = clock.port();

        orvane::MainWindow window(app);
        dialogs.set_parent(&window);
        app.start();
        app.finish_file_work();                 // the start-up files are in before anything below
        app.output.target_ip.set("127.0.0.1");  // whatever the start-up configuration said
        orvane::apply_window_geometry(&window, "1920x1080");
        window.show();
        run_events_for(300);
        app.output.toggle_arm();
        app.output.live_var.set(false);
        Workload work(window);
        std::printf("platform %s, %.0f s per phase, uid %d\n", qPrintable(QApplication::platformName()), seconds,
                    static_cast<int>(::getuid()));
        const orvane::realtime::Grant grant = orvane::realtime::frame_stream_grant();
        std::printf("%s (%s)\n", orvane::realtime::timing_text(grant.source).c_str(), grant.why.c_str());
        std::printf("%-4s %-6s %-7s %-8s %-9s %-9s %-9s %-5s %-8s %-7s %-9s %-9s %-7s %s\n", "fps", "phase", "frames",
                    "ratio", "p50 ms", "p99 ms", "max ms", "lost", "cpu %", "stream %", "floor p99", "floor max",
                    "p99 x", "max x");
        for (int fps : rates) {
            app.output.fps.set(fps);
            app.output.start_output();
            run_events_for(500);
            const double period = 1000.0 / fps;
            for (Phase phase : {Phase::idle, Phase::busy, Phase::block}) {
                if (!phase_wanted(phase)) continue;
                const double phase_ms = phase == Phase::block ? std::min(seconds, 3.0) * 1000.0 : seconds * 1000.0;
                QTimer flips, moves;
                if (phase == Phase::busy) {
                    QObject::connect(&flips, &QTimer::timeout, [&] { work.flip(); });
                    QObject::connect(&moves, &QTimer::timeout, [&] { work.move_slider(); });
                    flips.start(80);
                    moves.start(50);
                }
                if (phase == Phase::block) {
                    QTimer::singleShot(static_cast<int>(phase_ms / 2), [] {
                        std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the deliberate block
                    });
                }
                clock.take();
                floor_clock.take();
                const pid_t floor = start_floor(floor_clock.port(), fps, phase_ms / 1000.0);
                const double cpu_start = clock_ms(CLOCK_PROCESS_CPUTIME_ID) - clock.cpu_ms();
                const double stream_start = orvane::probe::thread_cpu_ms("frame stream");
                const double wall_start = clock_ms(CLOCK_MONOTONIC);
                run_events_for(static_cast<int>(phase_ms));
                flips.stop();
                moves.stop();
                const double cpu = clock_ms(CLOCK_PROCESS_CPUTIME_ID) - clock.cpu_ms() - cpu_start;
                const double wall = clock_ms(CLOCK_MONOTONIC) - wall_start;
                std::this_thread::sleep_for(std::chrono::milliseconds(60));
                Row row = analyse(clock.take(), period, 100.0 * cpu / wall);
                row.stream_cpu = 100.0 * (orvane::probe::thread_cpu_ms("frame stream") - stream_start) / wall;
                if (floor > 0) ::waitpid(floor, nullptr, 0);
                const Row base = analyse(floor_clock.take(), period, 0.0);
                std::printf("%-4d %-6s %-7zu %-8.4f %-9.3f %-9.3f %-9.3f %-5lld %-8.2f %-7.2f ", fps, phase_name(phase),
                            row.frames, row.ratio, row.p50, row.p99, row.max, row.lost, row.cpu, row.stream_cpu);
                if (base.frames > 1) {
                    std::printf("%-9.3f %-9.3f %-7.1f %.1f\n", base.p99, base.max, row.p99 / std::max(base.p99, 1e-3),
                                row.max / std::max(base.max, 1e-3));
                } else {
                    std::printf("-         -         -       -\n");
                }
                std::fflush(stdout);
            }
            app.output.stop_output();
            run_events_for(300);
            clock.take();  // the blackout burst
        }
        std::printf(
            "ratio: delivered / configured; p50/p99/max: |inter-arrival - 1000/fps|; lost: deadlines without a "
            "frame; cpu: the console's CPU time (every thread but the receiver's) as a share of one core, in %%; "
            "stream: the frame stream's thread alone (clock ticks: coarse); floor: the floor sender beside it, "
            "same rate, its p99/max deviation and ours divided by them\n");
        if (!app.output.armed().get()) status = 1;
        app.close();
        dialogs.set_parent(nullptr);
    }
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
    return status;
}
