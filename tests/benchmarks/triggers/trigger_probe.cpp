// Measures the effect auto-triggers.
//
// 1. On the real Qt event loop: one strobe on beat mode (240 BPM x 0.25, a pulse every
//    62.5 ms) for the given seconds (default 60) with the output live and armed; the
//    frames are received on 127.0.0.1 and the strobe slot's rising edges counted
//    (expected: seconds x 16, +/- 2). Prints the pulses' lateness against the exact
//    grid of the tempo and the phase error of the last pulse.
// 2. On virtual time: one trigger tick with all 20 effects on beat mode, half the ticks
//    pulsing every effect: the CPU cost per tick and the frames each tick sends.
//
//   orvane_trigger_probe [seconds]
// HOME should be a fresh temporary folder; nothing is sent anywhere but 127.0.0.1.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "console/app.h"
#include "support/fake_scheduler.h"
#include "support/scripted_dialogs.h"
#include "ui/qt/qt_scheduler.h"

namespace {

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(std::ceil(p / 100.0 * static_cast<double>(values.size()))) - 1;
    return values[std::min(index, values.size() - 1)];
}

// Drains ArtDmx datagrams on its own thread and keeps one slot of each frame.
class SlotReceiver {
public:
    explicit SlotReceiver(int slot) : slot_(slot) {
        fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t size = sizeof address;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { run(); });
    }
    ~SlotReceiver() {
        stop_ = true;
        thread_.join();
        ::close(fd_);
    }
    int port() const { return port_; }
    std::vector<int> take() {
        std::lock_guard lock(mutex_);
        return std::exchange(values_, {});
    }

private:
    void run() {
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            unsigned char data[1024];
            const ssize_t n = ::recv(fd_, data, sizeof data, 0);
            if (n < 18 + slot_ + 1) continue;
            std::lock_guard lock(mutex_);
            values_.push_back(data[18 + slot_]);
        }
    }
    int slot_;
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::vector<int> values_;
    std::thread thread_;
};

int strobe_slot(orvane::App& app, int fixture) {
    for (const orvane::ChannelEntry& entry : app.profile.current_map()) {
        if (entry.key == "strobe") return app.fixtures[static_cast<std::size_t>(fixture)].start() - 1 + entry.offset;
    }
    return 0;
}

void strobe_run(double seconds) {
    std::vector<double> pulses;  // outlives the App whose hook fills it
    orvane::QtScheduler scheduler;
    orvane::testing::ScriptedDialogs dialogs;
    orvane::App app(scheduler, dialogs);
    app.output.target_ip.set("127.0.0.1");
    app.profile.load_mode("16CH");
    SlotReceiver receiver(strobe_slot(app, 0));
    app.output.sender.port = receiver.port();
    app.fixtures[0].set("strobe", 200);

    auto dispatch = app.triggers.apply_midi_target;
    app.triggers.apply_midi_target = [&](const std::string& target, int value) {
        if (value == 255) pulses.push_back(scheduler.monotonic_ms());
        dispatch(target, value);
    };
    const double bpm = 240.0, mult = 0.25;
    app.tempo.global_bpm.set(bpm);
    orvane::EffectAutoConfig& strobe = app.triggers.effect_trigger_auto.ensure_effect_auto_config(0, "strobe");
    strobe.bpm_mult.set(mult);
    app.output.start_output();
    app.output.toggle_arm();
    scheduler.after(300, [&] {
        receiver.take();
        strobe.mode.set("bpm");
        app.triggers.schedule_tick(0);
        scheduler.after(seconds * 1000.0, [&] {
            strobe.mode.set("manual");
            app.triggers.cancel_timers();
            QCoreApplication::quit();
        });
    });
    QCoreApplication::exec();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const std::vector<int> values = receiver.take();
    app.output.stop_output();
    app.close();

    int edges = 0;
    for (std::size_t i = 1; i < values.size(); ++i) edges += values[i] > 0 && values[i - 1] == 0;
    const double interval = 60000.0 / bpm * mult;
    std::vector<double> late;
    for (std::size_t n = 0; n < pulses.size(); ++n) {
        late.push_back(pulses[n] - (pulses.front() + static_cast<double>(n) * interval));
    }
    std::printf("strobe run: %.0f s at %.0f BPM x %.2f (pulse every %.1f ms)\n", seconds, bpm, mult, interval);
    std::printf("  frames received %zu, strobe rising edges %d (expected %.0f +/- 2), pulses %zu\n", values.size(),
                edges, seconds * 1000.0 / interval, pulses.size());
    std::printf("  lateness vs exact grid (ms): p50 %.3f  p99 %.3f  max %.3f  min %.3f\n", percentile(late, 50),
                percentile(late, 99), late.empty() ? 0.0 : *std::max_element(late.begin(), late.end()),
                late.empty() ? 0.0 : *std::min_element(late.begin(), late.end()));
    std::printf("  phase error of the last pulse: %.3f ms\n", late.empty() ? 0.0 : late.back());
}

void tick_cost() {
    orvane::testing::FakeScheduler scheduler;
    orvane::testing::ScriptedDialogs dialogs;
    orvane::App app(scheduler, dialogs);
    app.output.target_ip.set("127.0.0.1");
    SlotReceiver receiver(0);
    app.output.sender.port = receiver.port();
    app.profile.load_mode("20CH");
    for (int f = 0; f < 4; ++f) {
        for (std::string_view key : orvane::EFFECT_TRIGGER_KEYS) {
            app.triggers.effect_trigger_auto.ensure_effect_auto_config(f, key).mode.set("bpm");
        }
    }
    app.tempo.global_bpm.set(300.0);
    for (int f = 0; f < 4; ++f) {
        for (std::string_view key : orvane::EFFECT_TRIGGER_KEYS) {
            app.triggers.effect_trigger_auto.ensure_effect_auto_config(f, key).bpm_mult.set(0.25);  // 50 ms
        }
    }
    app.output.start_output();
    app.output.toggle_arm();

    std::vector<double> pulsing, idle;
    long long most_frames = 0;
    for (int i = 0; i < 20100; ++i) {
        const long long sent = app.output.packet_count();
        const auto start = std::chrono::steady_clock::now();
        app.triggers.process_auto_effect_triggers();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        const long long frames = app.output.packet_count() - sent;
        most_frames = std::max(most_frames, frames);
        // The first ticks make the records and warm the caches; they are not a show's ticks.
        if (i >= 100) (frames > 0 ? pulsing : idle).push_back(ms);
        app.triggers.cancel_tick();
        scheduler.advance_ms(25);  // releases and frame loop, not measured
        receiver.take();
    }
    app.output.stop_output();
    app.close();
    std::printf("tick with 20 effects on beat mode (300 BPM x 0.25), %zu pulsing ticks, %zu others:\n", pulsing.size(),
                idle.size());
    std::printf("  pulsing tick (ms): p50 %.4f  p99 %.4f  max %.4f   (goal: under 0.2)\n", percentile(pulsing, 50),
                percentile(pulsing, 99), pulsing.empty() ? 0.0 : *std::max_element(pulsing.begin(), pulsing.end()));
    std::printf("  other tick (ms):   p50 %.4f  p99 %.4f\n", percentile(idle, 50), percentile(idle, 99));
    std::printf("  most frames sent by one tick: %lld (goal: at most 1)\n", most_frames);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication qt(argc, argv);
    const double seconds = argc > 1 ? std::stod(argv[1]) : 60.0;
    tick_cost();
    strobe_run(seconds);
    return 0;
}
