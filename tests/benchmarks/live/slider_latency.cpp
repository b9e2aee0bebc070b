// Moves the X Position slider of fixture 1's page 1000 times while the output is armed
// and running, and times each move from the slider's value change to (a) the end of the
// change path, by which the datagram has been handed to the socket, and (b) the datagram
// read back by a receiver on 127.0.0.1. Prints median, p99 and max of both.
//   live_slider_latency [moves]
// HOME should be a fresh temporary folder; every frame goes to 127.0.0.1 only.
#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "console/app.h"
#include "support/artnet_receiver.h"
#include "ui/live/live_pages.h"
#include "ui/live/operator_fixture.h"
#include "ui/qt/qt_dialogs.h"
#include "ui/qt/qt_scheduler.h"
#include "ui/shell/main_window.h"
#include "ui/widgets/channel_scale.h"
#include "ui/widgets/mini_slider.h"

namespace {

using Clock = std::chrono::steady_clock;

double micros(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

void report(const char* what, std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    const auto at = [&](double q) { return samples[static_cast<std::size_t>(q * (samples.size() - 1))]; };
    double sum = 0;
    for (double s : samples) sum += s;
    std::printf("%-34s n=%zu  median %.1f us  p90 %.1f us  p99 %.1f us  max %.1f us  mean %.1f us\n", what,
                samples.size(), at(0.5), at(0.9), at(0.99), samples.back(), sum / samples.size());
}

void run_events_for(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 5);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qt_app(argc, argv);
    const int moves = argc > 1 ? std::max(10, std::stoi(argv[1])) : 1000;
    orvane::QtScheduler scheduler;
    orvane::QtDialogs dialogs;
    orvane::App app(scheduler, dialogs);
    app.output.target_ip.set("127.0.0.1");
    orvane::testing::ArtNetReceiver receiver;
    app.output.sender.port = receiver.port();

    int status = 0;
    {
        orvane::MainWindow window(app);
        window.show();
        auto* pages = window.findChild<orvane::LivePages*>();
        orvane::MiniSlider* x = nullptr;
        for (QWidget* w : pages->operator_views[0]->controls_for("x_pos")) {
            if (auto* s = qobject_cast<orvane::MiniSlider*>(w)) x = s;
        }
        if (!x) {
            std::fprintf(stderr, "no X Position slider\n");
            return 1;
        }
        app.output.start_output();
        app.output.toggle_arm();
        app.looks.cue_static();
        run_events_for(400);  // past the master ramp-in
        receiver.receive();

        const int slot = app.fixtures[0].start() - 1 + 11;  // x_pos is offset 11 in 16CH
        std::vector<double> to_return, to_receipt;
        int missed = 0;
        for (int i = 0; i < moves; ++i) {
            const int value = (x->value() + 37) % 256;
            const Clock::time_point start = Clock::now();
            x->scale()->setValue(value);
            const Clock::time_point returned = Clock::now();
            bool seen = false;
            // The frame loop may have put one of its own frames ahead of ours.
            for (int tries = 0; tries < 4 && !seen; ++tries) {
                for (const auto& frame : receiver.receive(1, 200)) {
                    if (frame.data.at(static_cast<std::size_t>(slot)) == value) {
                        seen = true;
                        break;
                    }
                }
            }
            const Clock::time_point received = Clock::now();
            if (!seen) {
                ++missed;
                continue;
            }
            to_return.push_back(micros(returned - start));
            to_receipt.push_back(micros(received - start));
            if (i % 50 == 0) QApplication::processEvents();  // let the frame loop and repaints run
        }
        report("value change -> sent (change path)", to_return);
        report("value change -> received on 127.0.0.1", to_receipt);
        std::printf("moves %d, datagrams not seen %d\n", moves, missed);
        status = missed == 0 ? 0 : 1;
        app.output.stop_output();
        app.close();
    }
    return status;
}
