// Runs the output engine's frame stream beside the real Qt event loop for 10 s per rate,
// receives the frames on 127.0.0.1 and prints the delivered rate, the spread of the
// inter-arrival times around the nominal period and the CPU the stream costs.
//
//   output_rate_probe [seconds per rate] [rates...]     (default: 10 s at 30 44 60)
#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "arrival_clock.h"
#include "console/app.h"
#include "support/scripted_dialogs.h"
#include "ui/qt/qt_scheduler.h"

namespace {

using orvane::probe::clock_ms;
using orvane::probe::percentile;

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication qt(argc, argv);
    const double seconds = argc > 1 ? std::stod(argv[1]) : 10.0;
    std::vector<int> rates;
    for (int i = 2; i < argc; ++i) rates.push_back(std::stoi(argv[i]));
    if (rates.empty()) rates = {30, 44, 60};

    orvane::QtScheduler scheduler;
    orvane::testing::ScriptedDialogs dialogs;
    orvane::App app(scheduler, dialogs);
    app.output.target_ip.set("127.0.0.1");
    orvane::probe::ArrivalClock clock;
    app.output.sender.port = clock.port();
    app.output.toggle_arm();  // lit frames, as in a show; the loop is not running yet

    std::printf("%-5s %-8s %-10s %-10s %-10s %-10s %-10s\n", "fps", "frames", "rate", "p50 dev", "p99 dev", "max dev",
                "cpu");
    for (int fps : rates) {
        app.output.fps.set(fps);
        clock.take();
        const double cpu_start = clock_ms(CLOCK_PROCESS_CPUTIME_ID) - clock.cpu_ms();
        const double wall_start = clock_ms(CLOCK_MONOTONIC);
        app.output.start_output();
        scheduler.after(seconds * 1000.0, [] { QCoreApplication::quit(); });
        QCoreApplication::exec();
        const double cpu = clock_ms(CLOCK_PROCESS_CPUTIME_ID) - clock.cpu_ms() - cpu_start;
        const double wall = clock_ms(CLOCK_MONOTONIC) - wall_start;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const std::vector<double> arrivals = clock.take();
        app.output.stop_output();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        clock.take();  // the blackout burst

        const double period = 1000.0 / fps;
        std::vector<double> deviations;
        for (std::size_t i = 1; i < arrivals.size(); ++i) {
            deviations.push_back(std::fabs(arrivals[i] - arrivals[i - 1] - period));
        }
        const double span = arrivals.size() > 1 ? arrivals.back() - arrivals.front() : 0.0;
        const double delivered = span > 0 ? 1000.0 * static_cast<double>(arrivals.size() - 1) / span : 0.0;
        std::printf("%-5d %-8zu %-10.4f %-10.3f %-10.3f %-10.3f %.2f%%\n", fps, arrivals.size(), delivered / fps,
                    percentile(deviations, 50), percentile(deviations, 99),
                    deviations.empty() ? 0.0 : *std::max_element(deviations.begin(), deviations.end()),
                    100.0 * cpu / wall);
    }
    std::printf(
        "rate: delivered / configured; dev: |inter-arrival - 1000/fps| in ms; "
        "cpu: the console's CPU time (every thread but the receiver's) as a share of one core\n");
    app.close();
    return 0;
}
