// Onset to wire, and CPU while listening: the whole console (the audio test harness)
// listens on a JACK server of the probe's own (dummy driver) at each rate and block
// size to a kick track at 120 BPM, its first fixture's strobe pulsing on low-band peaks.
// Each kick's first sample (JACK's clock) is matched with the first frame on the wire
// whose strobe is on (the same clock at arrival): p50, p99 and worst per format. The
// console's CPU while listening is orvane_audio_cpu_probe's.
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

#include "benchmarks/audio/console_process.h"
#include "benchmarks/audio/kick_client.h"
#include "integration/audio/private_jack.h"
#include "support/artnet_receiver.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;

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
    orvane::testing::KickClient kicks;
    orvane::testing::ArtNetReceiver receiver;
    orvane::testing::Console console = orvane::testing::start_console(receiver.port(), "strobe");
    const int slot = orvane::testing::read_strobe_slot(console);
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
    orvane::testing::stop_console(console);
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
    std::filesystem::remove_all(home);
    return 0;
}
