// Knob to light: the simulated JACK controller turns a knob mapped to fixture 1's X
// Position while the main window is shown and the output is armed and live; each message
// is timed from its write into the controller's JACK port (a) to the moment the pump
// dispatches it and (b) to the ArtDmx datagram carrying its value on 127.0.0.1.
//   midi_latency [isolated messages, default 2000] [sweep seconds, default 10]
// Phases: isolated messages at random 3-40 ms gaps with the wake, the same without it
// (the pump's 1/2/10 ms cadence alone), a 200 msg/s sweep, and 50 passes of 256 messages.
// Needs the JACK peer (scripts/peers/jackd.sh); HOME should be a fresh temporary folder,
// and every frame goes to 127.0.0.1 only.
#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "console/app.h"
#include "jack_controller.h"
#include "support/artnet_receiver.h"
#include "ui/qt/qt_dialogs.h"
#include "ui/qt/qt_scheduler.h"
#include "ui/shell/main_window.h"

namespace {

using Clock = std::chrono::steady_clock;
using orvane::testing::JackController;

double micros(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

void report(const std::string& what, std::vector<double> samples, const char* unit = "us") {
    if (samples.empty()) {
        std::printf("%-46s n=0 (none matched)\n", what.c_str());
        return;
    }
    std::sort(samples.begin(), samples.end());
    const auto at = [&](double q) { return samples[static_cast<std::size_t>(q * (samples.size() - 1))]; };
    std::printf("%-46s n=%zu  p50 %.1f %s  p90 %.1f  p99 %.1f  max %.1f\n", what.c_str(), samples.size(), at(0.5), unit,
                at(0.9), at(0.99), samples.back());
}

void run_events_for(double ms) {
    const Clock::time_point until =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(ms));
    while (Clock::now() < until) QApplication::processEvents(QEventLoop::AllEvents, 1);
}

// Catches datagrams on its own thread, so their arrival is timed while the interface
// thread runs the event loop.
class Catcher {
public:
    struct Seen {
        Clock::time_point at;
        int value;
    };
    Catcher(orvane::testing::ArtNetReceiver& receiver, std::size_t slot)
        : thread_([this, &receiver, slot] {
              while (!stop_) {
                  for (const auto& packet : receiver.receive_raw(1, 5)) {
                      const Clock::time_point now = Clock::now();
                      if (packet.size() < 18 + slot + 1) continue;
                      std::lock_guard lock(mutex_);
                      seen_.push_back({now, packet[18 + slot]});
                  }
              }
          }) {}
    ~Catcher() {
        stop_ = true;
        thread_.join();
    }
    std::vector<Seen> take() {
        std::lock_guard lock(mutex_);
        std::vector<Seen> out;
        out.swap(seen_);
        return out;
    }

private:
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::vector<Seen> seen_;
    std::thread thread_;
};

struct Legs {
    std::vector<double> to_dispatch, to_datagram;
    int unmatched = 0;
};

// Pairs each written message with its dispatch (in order: every message is mapped) and
// with the first later datagram whose slot carries its value.
Legs match(const std::vector<JackController::Event>& written, const std::vector<Clock::time_point>& dispatched,
           const std::vector<Catcher::Seen>& datagrams) {
    Legs legs;
    std::size_t d = 0;
    for (std::size_t i = 0; i < written.size(); ++i) {
        if (i < dispatched.size()) legs.to_dispatch.push_back(micros(dispatched[i] - written[i].at));
        const int value = static_cast<int>(std::lround(written[i].bytes[2] / 127.0 * 255.0));
        while (d < datagrams.size() && datagrams[d].at < written[i].at) ++d;
        std::size_t k = d;
        const Clock::time_point next = i + 1 < written.size() ? written[i + 1].at : Clock::time_point::max();
        while (k < datagrams.size() && datagrams[k].value != value && datagrams[k].at < next) ++k;
        if (k < datagrams.size() && datagrams[k].value == value) {
            legs.to_datagram.push_back(micros(datagrams[k].at - written[i].at));
        } else {
            ++legs.unmatched;
        }
    }
    return legs;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qt_app(argc, argv);
    const int isolated = argc > 1 ? std::max(10, std::stoi(argv[1])) : 2000;
    const double sweep_seconds = argc > 2 ? std::max(1.0, std::stod(argv[2])) : 10.0;

    JackController controller;
    if (!controller.ready()) {
        std::fprintf(stderr, "no JACK server (start scripts/peers/jackd.sh and export JACK_DEFAULT_SERVER)\n");
        return 1;
    }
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
        app.output.start_output();
        app.output.toggle_arm();
        app.looks.cue_static();
        run_events_for(400);  // past the master ramp-in

        app.midi.midi_mappings["control_change:0:7"] = "fixture:0:x_pos";
        // Each message jumps 37 steps so that each changes the frame: no soft takeover.
        app.midi.midi_mapping_settings["control_change:0:7"] = {{"target", "fixture:0:x_pos"},
                                                                {"soft_takeover", false}};
        app.midi.midi_input_name.set(controller.out_port());
        app.midi.connect_midi(true);
        // The port opens on the MIDI layer's own thread; its answer arrives as an event.
        for (int waited = 0; !app.midi.midi_in_port && waited < 5000; waited += 10) run_events_for(10);
        if (!app.midi.midi_in_port) {
            std::fprintf(stderr, "could not open the controller: %s\n", app.status.get().c_str());
            return 1;
        }
        run_events_for(300);
        std::vector<Clock::time_point> dispatched;
        app.midi.midi_last_button_target.watch([&](const std::string&) { dispatched.push_back(Clock::now()); });
        std::vector<double> pass_ms;
        std::vector<int> pass_sizes;
        app.midi.midi_pass_finished.connect([&] {
            pass_ms.push_back(app.midi.midi_last_pass_ms * 1000.0);
            pass_sizes.push_back(app.midi.midi_last_batch_size);
        });

        const std::size_t slot = static_cast<std::size_t>(app.fixtures[0].start() - 1 + 11);  // x_pos, 16CH
        Catcher catcher(receiver, slot);
        std::printf("JACK period %.2f ms; window shown; output live at %d fps\n", controller.period_ms(),
                    app.output.fps.get());

        std::mt19937 random(16);
        int value = 0;
        const auto next_value = [&] { return value = (value + 37) % 128; };
        const auto phase = [&](const std::string& name, int count, auto gap_ms) {
            controller.take_written();
            catcher.take();
            dispatched.clear();
            for (int i = 0; i < count; ++i) {
                controller.send({0xB0, 0x07, static_cast<std::uint8_t>(next_value())});
                run_events_for(gap_ms());
            }
            run_events_for(100);
            const Legs legs = match(controller.take_written(), dispatched, catcher.take());
            report(name + ": write -> dispatch", legs.to_dispatch);
            report(name + ": write -> datagram", legs.to_datagram);
            if (legs.unmatched) std::printf("%-46s %d messages without a datagram\n", "", legs.unmatched);
            return legs;
        };
        std::uniform_real_distribution<double> gaps(3.0, 40.0);
        phase("isolated, wake", isolated, [&] { return gaps(random); });
        app.midi.midi_wake_pump = false;
        phase("isolated, cadence only", isolated / 4, [&] { return gaps(random); });
        app.midi.midi_wake_pump = true;
        phase("sweep 200/s, wake", static_cast<int>(sweep_seconds * 200), [] { return 5.0; });

        pass_ms.clear();
        pass_sizes.clear();
        run_events_for(50);
        std::vector<double> full_passes;
        for (int round = 0; round < 50; ++round) {
            for (int i = 0; i < 256; ++i) {
                const std::uint8_t bytes[] = {0xB0, 0x07, static_cast<std::uint8_t>(next_value())};
                app.midi.enqueue_midi_message(bytes);
            }
            run_events_for(20);
        }
        for (std::size_t i = 0; i < pass_ms.size(); ++i) {
            if (pass_sizes[i] == 256) full_passes.push_back(pass_ms[i]);
        }
        report("one pass of 256 messages", full_passes);
        std::printf("longest pass %.3f ms, dropped %lld, peak queue %d\n", app.midi.midi_longest_pass_ms,
                    app.midi.midi_dropped(), app.midi.midi_peak_queue_length);

        app.output.stop_output();
        app.close();
    }
    return status;
}
