// Onset to wire, and CPU while listening: the whole console (the audio test harness)
// listens on a JACK server of the probe's own (dummy driver) at each rate and block
// size to a kick track at 120 BPM, its first fixture's strobe pulsing on low-band peaks.
// Each kick's first sample (JACK's clock) is matched with the first frame on the wire
// whose strobe is on (the same clock at arrival): p50, p99 and worst per format. Then the
// console's CPU over 20 s at 256-frame blocks while listening, and with no input open.
//
//   orvane_onset_probe [seconds per format, 20 unless told]
#include <fcntl.h>
#include <jack/jack.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <numbers>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "integration/audio/private_jack.h"
#include "support/artnet_receiver.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;

// Kicks at 120 BPM, each onset stamped on JACK's clock.
class KickClient {
public:
    KickClient() {
        jack_status_t status{};
        client_ = jack_client_open("orvane-kicks", JackNoStartServer, &status);
        if (!client_) return;
        port_ = jack_port_register(client_, "out", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
        rate_ = jack_get_sample_rate(client_);
        jack_set_process_callback(client_, &KickClient::process, this);
        jack_activate(client_);
    }
    ~KickClient() {
        if (client_) jack_client_close(client_);
    }
    bool ready() const { return client_ && port_; }
    int connections() const { return jack_port_connected(port_); }
    void start() { playing_.store(true); }
    std::vector<jack_time_t> onsets() {
        std::lock_guard lock(mutex_);
        return onsets_;
    }
    jack_time_t now() const { return jack_get_time(); }

private:
    static int process(jack_nframes_t frames, void* self_ptr) {
        auto* self = static_cast<KickClient*>(self_ptr);
        auto* out = static_cast<float*>(jack_port_get_buffer(self->port_, frames));
        const bool playing = self->playing_.load();
        const auto beat = static_cast<long>(self->rate_ / 2);  // 120 BPM
        // The time this cycle really began for the kicks, on the clock frames arrive by:
        // the server's own frame clock drifts from it when a cycle comes late.
        const jack_time_t woke = jack_get_time();
        const double period_us = 1e6 / self->rate_;
        for (jack_nframes_t i = 0; i < frames; ++i) {
            if (!playing) {
                out[i] = 0.0f;
                continue;
            }
            const long at = self->at_++ % beat;
            if (at == 0) {
                std::lock_guard lock(self->mutex_);
                // The console takes each block as a capture device hands one on: the sound
                // of the period that ended as its cycle began, so the sample was heard a
                // period before its place in the block. Stamped as in the cycle itself, a
                // pulse on the wire could come before its kick and count as missed.
                const double heard = static_cast<double>(woke) - (frames - i) * period_us;
                self->onsets_.push_back(static_cast<jack_time_t>(heard));
            }
            const double t = static_cast<double>(at) / self->rate_;
            const double phase = 2 * std::numbers::pi * (45 * t + 65 * 0.03 * (1 - std::exp(-t / 0.03)));
            out[i] = t > 0.12 ? 0.0f : static_cast<float>(0.9 * std::sin(phase) * std::exp(-t / 0.05));
        }
        return 0;
    }

    jack_client_t* client_ = nullptr;
    jack_port_t* port_ = nullptr;
    double rate_ = 48000;
    std::atomic<bool> playing_{false};
    long at_ = 0;
    std::mutex mutex_;
    std::vector<jack_time_t> onsets_;
};

struct Console {
    pid_t pid = -1;
    int out = -1;
    int in = -1;
};

Console start_console(int port, const char* mode) {
    int to_child[2], from_child[2];
    if (::pipe(to_child) != 0 || ::pipe(from_child) != 0) std::exit(1);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, to_child[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, from_child[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> args{ORVANE_AUDIO_HARNESS, std::to_string(port), "orvane-kicks", mode};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    Console console;
    ::posix_spawn(&console.pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(to_child[0]);
    ::close(from_child[1]);
    console.in = to_child[1];
    console.out = from_child[0];
    return console;
}

int read_strobe_slot(const Console& console) {
    std::string text;
    char c = 0;
    while (::read(console.out, &c, 1) == 1 && c != '\n') text += c;
    int slot = -1;
    std::sscanf(text.c_str(), "strobe-slot %d", &slot);
    return slot;
}

void stop_console(Console& console) {
    if (::write(console.in, "close\n", 6) != 6) ::kill(console.pid, SIGKILL);
    int status = 0;
    for (int i = 0; i < 100 && ::waitpid(console.pid, &status, WNOHANG) == 0; ++i) std::this_thread::sleep_for(50ms);
    ::kill(console.pid, SIGKILL);
    ::waitpid(console.pid, &status, 0);
    ::close(console.in);
    ::close(console.out);
}

double cpu_seconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string all((std::istreambuf_iterator<char>(stat)), {});
    std::istringstream rest(all.substr(all.rfind(')') + 2));
    std::string field;
    long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14) utime = std::stoll(field);
        if (i == 15) stime = std::stoll(field);
    }
    return static_cast<double>(utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

double percentile(std::vector<double> v, double share) {
    if (v.empty()) return NAN;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(share * static_cast<double>(v.size())))];
}

void onset_row(int rate, int block, int seconds) {
    orvane::testing::PrivateJack jack(rate, block);
    if (!jack.start()) {
        std::printf("%6d %6d  jackd did not start\n", rate, block);
        return;
    }
    KickClient kicks;
    orvane::testing::ArtNetReceiver receiver;
    Console console = start_console(receiver.port(), "strobe");
    const int slot = read_strobe_slot(console);
    for (int i = 0; i < 200 && kicks.connections() == 0; ++i) std::this_thread::sleep_for(50ms);
    std::this_thread::sleep_for(1s);  // past the master ramp-in
    receiver.receive(0, 10);
    kicks.start();
    std::vector<jack_time_t> rises;
    bool on = false;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < until) {
        for (const orvane::testing::ArtDmx& frame : receiver.receive(1, 50)) {
            const jack_time_t arrived = kicks.now();
            const bool lit = slot >= 0 && frame.data[static_cast<std::size_t>(slot)] > 0;
            if (lit && !on) rises.push_back(arrived);
            on = lit;
        }
    }
    stop_console(console);
    std::vector<double> delays;
    std::size_t next = 0;
    int missed = 0;
    for (jack_time_t onset : kicks.onsets()) {
        while (next < rises.size() && rises[next] < onset) ++next;
        if (next < rises.size() && rises[next] - onset < 250000) {
            delays.push_back(static_cast<double>(rises[next] - onset) / 1000.0);
            ++next;
        } else {
            ++missed;
        }
    }
    std::printf("%6d %6d %6zu %7d %8.1f %8.1f %8.1f\n", rate, block, delays.size(), missed, percentile(delays, 0.5),
                percentile(delays, 0.99), delays.empty() ? NAN : *std::max_element(delays.begin(), delays.end()));
}

void cpu_row(const char* mode, int seconds) {
    orvane::testing::PrivateJack jack(48000, 256);
    if (!jack.start()) return;
    KickClient kicks;
    kicks.start();
    orvane::testing::ArtNetReceiver receiver;
    Console console = start_console(receiver.port(), mode);
    if (std::string(mode) == "strobe") read_strobe_slot(console);
    std::this_thread::sleep_for(3s);
    const double before = cpu_seconds(console.pid);
    const auto start = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - start < std::chrono::seconds(seconds)) receiver.receive(0, 100);
    const double used = cpu_seconds(console.pid) - before;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%-28s %6.2f %% of a core\n", mode, used / wall * 100.0);
    stop_console(console);
}

}  // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 20;
    const std::filesystem::path home =
        std::filesystem::temp_directory_path() / ("orvane-onset-" + std::to_string(::getpid()));
    std::filesystem::create_directories(home);
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    std::printf("onset to wire (kick's first sample to the first frame with the strobe on), ms\n");
    std::printf("%6s %6s %6s %7s %8s %8s %8s\n", "rate", "block", "kicks", "missed", "p50", "p99", "max");
    for (int rate : {44100, 48000, 96000}) {
        for (int block : {64, 256, 1024}) onset_row(rate, block, seconds);
    }
    std::printf("\nCPU of the console at 48 kHz / 256 frames over %d s\n", seconds);
    cpu_row("strobe", seconds);
    cpu_row("idle", seconds);
    std::filesystem::remove_all(home);
    return 0;
}
