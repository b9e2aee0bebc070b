// MIDI profiles under load. First, a profile of 1,000 mappings loaded and saved through
// the MIDI layer, with no window and again with the MIDI Config window showing it. Then,
// with the main, MIDI Config and MIDI Debug windows open and 200 mappings, the simulated
// JACK controller plays 2,000 CC messages a second into the console's input port: messages
// handed over, written into the port, received by the pump and dropped by the queue; the
// cost of each pump pass; and the frame stream's inter-arrival times on 127.0.0.1.
//
//   midi_profile_probe [rounds, default 30] [flood seconds, default 10] [messages/s, default 2000]
//
// Makes its own fresh HOME; frames go to 127.0.0.1 only (run it in a loopback-only network
// namespace). Without a JACK server (scripts/peers/jackd.sh) only the first part runs.
#include <stdlib.h>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "arrival_clock.h"
#include "console/app.h"
#include "core/channel_tables.h"
#include "core/constants.h"
#include "jack_controller.h"
#include "ui/midi/midi_config_window.h"
#include "ui/midi/midi_debug_window.h"
#include "ui/qt/qt_dialogs.h"
#include "ui/qt/qt_scheduler.h"
#include "ui/shell/main_window.h"

namespace {

using Clock = std::chrono::steady_clock;
using orvane::probe::clock_ms;
using orvane::probe::percentile;

void run_events_for(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void report(const char* what, const std::vector<double>& samples, const char* unit) {
    std::printf("%-44s n=%-6zu p50 %8.3f %s  p90 %8.3f  p99 %8.3f  max %8.3f\n", what, samples.size(),
                percentile(samples, 50), unit, percentile(samples, 90), percentile(samples, 99),
                samples.empty() ? 0.0 : *std::max_element(samples.begin(), samples.end()));
}

// CC key n: channels 0-15, controllers 0-127 in turn.
int channel_of(int n) {
    return n / 128;
}
int controller_of(int n) {
    return n % 128;
}
std::string cc_key(int n) {
    return "control_change:" + std::to_string(channel_of(n)) + ":" + std::to_string(controller_of(n));
}

// count CC mappings, each to a fixture value, with the record the mapping editor keeps.
void fill_mappings(orvane::MidiControl& midi, int count) {
    midi.midi_mappings = orvane::Json::object();
    midi.midi_mapping_settings = orvane::Json::object();
    constexpr auto channels = std::size(orvane::MANUAL_ACTIVE);
    for (int n = 0; n < count; ++n) {
        const std::string target = "fixture:" + std::to_string(n % orvane::FIXTURE_COUNT) + ":" +
                                   std::string(orvane::MANUAL_ACTIVE[(n / orvane::FIXTURE_COUNT) % channels]);
        midi.midi_mappings[cc_key(n)] = target;
        midi.midi_mapping_settings[cc_key(n)] =
            orvane::Json{{"target", target}, {"type", "Auto"}, {"mode", "Absolute"},    {"knob_scale", 1.0},
                         {"reverse", false}, {"piano", false}, {"soft_takeover", false}};  // the flood's values jump
    }
}

// Part one: rounds loads and saves of the current profile file.
bool profile_rounds(orvane::App& app, const char* where, int rounds) {
    std::vector<double> loads, saves;
    const std::string path = app.midi.midi_config_path();
    for (int i = 0; i < rounds; ++i) {
        Clock::time_point start = Clock::now();
        const bool loaded = app.midi.load_midi_config(true, false, path, false);
        loads.push_back(ms_since(start));
        if (!loaded || app.midi.midi_mappings.size() != 1000) {
            std::printf("load failed (%zu mappings)\n", app.midi.midi_mappings.size());
            return false;
        }
        start = Clock::now();
        const bool saved = app.midi.save_midi_config(true);
        saves.push_back(ms_since(start));
        if (!saved) {
            std::printf("save failed\n");
            return false;
        }
        QApplication::processEvents();
    }
    std::error_code ec;
    std::printf("profile of 1000 mappings, %ju bytes, %s:\n",
                static_cast<std::uintmax_t>(std::filesystem::file_size(path, ec)), where);
    report("  load_midi_config (goal < 20 ms)", loads, "ms");
    report("  save_midi_config (goal < 20 ms)", saves, "ms");
    return true;
}

struct Flood {
    long long handed = 0, refused = 0;
};

// Plays rate CC messages a second over the first keys mapped keys for seconds, paced
// against its own start so a late wake-up catches up rather than slows the rate.
Flood play(orvane::testing::JackController& controller, int keys, double seconds, int rate) {
    Flood flood;
    const long long total = static_cast<long long>(seconds * rate);
    const Clock::time_point start = Clock::now();
    for (long long i = 0; i < total; ++i) {
        std::this_thread::sleep_until(start + std::chrono::nanoseconds(i * 1'000'000'000LL / rate));
        const int n = static_cast<int>(i % keys);
        const auto value = static_cast<std::uint8_t>((i / keys * 7 + n) % 128);
        if (controller.send({static_cast<std::uint8_t>(0xB0 | channel_of(n)),
                             static_cast<std::uint8_t>(controller_of(n)), value})) {
            ++flood.handed;
        } else {
            ++flood.refused;
        }
    }
    return flood;
}

int flood_part(orvane::App& app, orvane::probe::ArrivalClock& clock, orvane::testing::JackController& controller,
               double seconds, int rate) {
    constexpr int MAPPINGS = 200;
    fill_mappings(app.midi, MAPPINGS);
    app.midi.save_midi_config(true);
    app.midi.midi_input_name.set(controller.out_port());
    app.midi.connect_midi(true);
    // The port opens on the MIDI layer's own thread; its answer arrives as an event.
    const Clock::time_point opened_by = Clock::now() + std::chrono::seconds(5);
    while (!app.midi.midi_in_port && Clock::now() < opened_by) QApplication::processEvents(QEventLoop::AllEvents, 10);
    if (!app.midi.midi_in_port) {
        std::printf("could not open the controller: %s\n", app.status.get().c_str());
        return 1;
    }
    run_events_for(500);

    std::vector<double> pass_ms;
    long long received = 0;
    app.midi.midi_pass_finished.connect([&] {
        pass_ms.push_back(app.midi.midi_last_pass_ms);
        received += app.midi.midi_last_batch_size;
    });
    pass_ms.clear();
    received = 0;
    app.midi.midi_longest_pass_ms = 0.0;
    app.midi.midi_peak_queue_length = 0;
    const long long dropped_before = app.midi.midi_dropped();
    controller.take_written();
    clock.take();

    const double wall_start = clock_ms(CLOCK_MONOTONIC);
    const double cpu_start = clock_ms(CLOCK_PROCESS_CPUTIME_ID) - clock.cpu_ms();
    std::atomic<bool> done{false};
    Flood flood;
    std::thread player([&] {
        flood = play(controller, MAPPINGS, seconds, rate);
        done = true;
    });
    while (!done) run_events_for(50);
    player.join();
    const double wall = clock_ms(CLOCK_MONOTONIC) - wall_start;
    const double cpu = clock_ms(CLOCK_PROCESS_CPUTIME_ID) - clock.cpu_ms() - cpu_start;
    const std::vector<double> arrivals = clock.take();
    run_events_for(500);  // the last JACK periods and pump passes
    const std::size_t written = controller.take_written().size();

    std::printf(
        "flood: %d mappings, %d CC/s for %.0f s, JACK period %.2f ms, output at %d fps, main + MIDI Config + "
        "MIDI Debug windows open\n",
        MAPPINGS, rate, seconds, controller.period_ms(), app.output.fps.get());
    std::printf(
        "  messages handed to the controller %lld (refused %lld), written to its port %zu, received by the "
        "pump %lld, dropped %lld, peak queue %d\n",
        flood.handed, flood.refused, written, received, app.midi.midi_dropped() - dropped_before,
        app.midi.midi_peak_queue_length);
    std::vector<double> busy;
    for (double ms : pass_ms)
        if (ms > 0.0) busy.push_back(ms);
    report("  pump pass (every pass)", pass_ms, "ms");
    std::printf("  longest pass %.3f ms (midi_longest_pass_ms); %.1f messages per pass on average\n",
                app.midi.midi_longest_pass_ms,
                pass_ms.empty() ? 0.0 : static_cast<double>(received) / static_cast<double>(pass_ms.size()));

    const double period = 1000.0 / app.output.fps.get();
    std::vector<double> gaps, deviations;
    long long lost = 0;
    for (std::size_t i = 1; i < arrivals.size(); ++i) {
        const double gap = arrivals[i] - arrivals[i - 1];
        gaps.push_back(gap);
        deviations.push_back(std::abs(gap - period));
        if (gap > 1.5 * period) lost += static_cast<long long>(gap / period + 0.5) - 1;
    }
    std::printf("  frames %zu of %.0f expected (ratio %.4f), lost %lld; console CPU %.1f%% of one core\n",
                arrivals.size(), wall / period, static_cast<double>(arrivals.size()) / (wall / period), lost,
                100.0 * cpu / wall);
    report("  frame inter-arrival", gaps, "ms");
    report("  |inter-arrival - period|", deviations, "ms");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::stoi(argv[1])) : 30;
    const double seconds = argc > 2 ? std::max(1.0, std::stod(argv[2])) : 10.0;
    const int rate = argc > 3 ? std::max(1, std::stoi(argv[3])) : 2000;

    char home_pattern[] = "/tmp/orvane_profile_probe_XXXXXX";
    const char* home = ::mkdtemp(home_pattern);
    if (!home) return 1;
    ::setenv("HOME", home, 1);
    qputenv("QT_QPA_PLATFORM", "offscreen");

    int status = 0;
    {
        QApplication qt_app(argc, argv);
        orvane::QtScheduler scheduler;
        orvane::QtDialogs dialogs;
        orvane::App app(scheduler, dialogs);
        app.output.target_ip.set("127.0.0.1");
        orvane::probe::ArrivalClock clock;
        app.output.sender.port = clock.port();

        app.midi.midi_config_name.set("probe");
        fill_mappings(app.midi, 1000);
        if (!app.midi.save_midi_config(false)) return 1;
        if (!profile_rounds(app, "no window", rounds)) status = 1;

        orvane::MainWindow window(app);
        dialogs.set_parent(&window);
        window.show();
        orvane::open_midi_window(window.host());
        orvane::open_midi_debug_window(window.host());
        run_events_for(300);
        if (status == 0 && !profile_rounds(app, "MIDI Config window showing it", rounds)) status = 1;

        orvane::testing::JackController controller;
        if (status == 0 && !controller.ready()) {
            std::printf(
                "no JACK server (start scripts/peers/jackd.sh and export JACK_DEFAULT_SERVER): the flood "
                "is not measured\n");
        } else if (status == 0) {
            app.output.start_output();
            app.output.toggle_arm();
            app.output.live_var.set(false);  // every frame received is one of the frame clock's
            run_events_for(500);
            status = flood_part(app, clock, controller, seconds, rate);
            app.output.stop_output();
            run_events_for(300);
        }
        app.close();
        dialogs.set_parent(nullptr);
    }
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
    return status;
}
