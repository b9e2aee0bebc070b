// CPU of the console while it listens at 48 kHz / 256-frame blocks, against floors taken
// in the same run on the same JACK server (dummy driver) and the same kicks: a minimal
// JACK client that only reads the kicks (what any listener costs here), and the same
// console connected and armed but not listening. The console listens with a low-band peak
// trigger pulsing its first fixture's strobe (the pulses on the wire are counted, so a
// console that stopped hearing cannot pass for a cheap one), and with Sound Random. The
// phases take turns in every round, so the machine's load falls on all of them alike;
// each row is the distribution over the rounds. Where the time goes: the console's
// threads, by name, p50 over the rounds.
//
//   orvane_audio_cpu_probe [seconds per phase, 15 unless told] [rounds, 5 unless told]
#include <jack/jack.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "benchmarks/audio/console_process.h"
#include "benchmarks/audio/kick_client.h"
#include "integration/audio/private_jack.h"
#include "support/artnet_receiver.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr double GOAL_PERCENT = 2.0;
constexpr auto SETTLE = 4s;  // past start-up and the master's ramp-in

// The floor listener: a JACK client with one input fed by the kicks, taking each block's
// peak, until a line or the end of its standard input.
int run_floor_listener() {
    jack_status_t status{};
    jack_client_t* client = jack_client_open("orvane-floor", JackNoStartServer, &status);
    if (!client) return 1;
    struct Listener {
        jack_port_t* port = nullptr;
        std::atomic<float> peak{0.0f};
    } listener;
    listener.port = jack_port_register(client, "in", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    jack_set_process_callback(
        client,
        [](jack_nframes_t frames, void* self_ptr) {
            auto* self = static_cast<Listener*>(self_ptr);
            const auto* in = static_cast<const float*>(jack_port_get_buffer(self->port, frames));
            float peak = 0.0f;
            for (jack_nframes_t i = 0; i < frames; ++i) peak = std::max(peak, std::fabs(in[i]));
            self->peak.store(peak, std::memory_order_relaxed);
            return 0;
        },
        &listener);
    if (!listener.port || jack_activate(client) != 0 ||
        jack_connect(client, "orvane-kicks:out", jack_port_name(listener.port)) != 0) {
        jack_client_close(client);
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    char c = 0;
    while (::read(STDIN_FILENO, &c, 1) == 1 && c != '\n') {
    }
    jack_client_close(client);
    return 0;
}

struct Phase {
    const char* label;
    const char* mode;  // the harness's mode; nullptr for the floor listener
    bool listens;
};

constexpr Phase PHASES[] = {
    {"minimal JACK listener", nullptr, true},
    {"console, not listening", "idle", false},
    {"console, low-peak strobe", "strobe", true},
    {"console, Sound Random", "random", true},
};

// Run time of each thread of pid so far, in seconds, summed by the thread's name: the
// interface thread apart, and the threads that kept the program's name (JACK's, the
// audio layer's) as "unnamed".
std::map<std::string, double> thread_seconds(pid_t pid) {
    std::map<std::string, double> out;
    const fs::path process = "/proc/" + std::to_string(pid);
    std::string program;
    std::getline(std::ifstream(process / "comm"), program);
    std::error_code error;
    for (const fs::directory_entry& task : fs::directory_iterator(process / "task", error)) {
        std::ifstream comm(task.path() / "comm");
        std::ifstream schedstat(task.path() / "schedstat");
        std::string name;
        double ns = 0;
        if (!std::getline(comm, name) || !(schedstat >> ns)) continue;
        if (task.path().filename() == std::to_string(pid)) {
            name = "interface";
        } else if (name == program) {
            name = "unnamed";
        }
        out[name] += ns / 1e9;
    }
    return out;
}

struct Measured {
    double percent = NAN;
    std::map<std::string, double> threads;  // % of a core by thread name
    int pulses = -1;                        // strobe rises on the wire; -1 when not read
    bool heard = false;                     // the kicks' port fed the listener throughout
};

orvane::testing::Console start_floor_listener(const char* self) {
    int to_child[2], from_child[2];
    if (::pipe(to_child) != 0 || ::pipe(from_child) != 0) std::exit(1);
    orvane::testing::Console child;
    child.pid = ::fork();
    if (child.pid == 0) {
        ::dup2(to_child[0], STDIN_FILENO);
        ::dup2(from_child[1], STDOUT_FILENO);
        ::close(to_child[1]);
        ::close(from_child[0]);
        ::execl(self, self, "--floor-listener", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(to_child[0]);
    ::close(from_child[1]);
    child.in = to_child[1];
    child.out = from_child[0];
    return child;
}

// Reads the wire for the length of the phase; counts the rises of the strobe's slot.
int read_wire(orvane::testing::ArtNetReceiver& receiver, int slot, std::chrono::seconds length) {
    int rises = 0;
    bool on = false;
    const auto until = std::chrono::steady_clock::now() + length;
    while (std::chrono::steady_clock::now() < until) {
        for (const orvane::testing::ArtDmx& frame : receiver.receive(1, 50)) {
            const bool lit = slot >= 0 && static_cast<std::size_t>(slot) < frame.data.size() &&
                             frame.data[static_cast<std::size_t>(slot)] > 0;
            if (lit && !on) ++rises;
            on = lit;
        }
    }
    return rises;
}

Measured measure(const Phase& phase, const char* self, orvane::testing::KickClient& kicks,
                 std::chrono::seconds length) {
    orvane::testing::ArtNetReceiver receiver;
    orvane::testing::Console process =
        phase.mode ? orvane::testing::start_console(receiver.port(), phase.mode) : start_floor_listener(self);
    const int slot =
        std::string(phase.mode ? phase.mode : "") == "strobe" ? orvane::testing::read_strobe_slot(process) : -1;
    const auto settle_until = std::chrono::steady_clock::now() + SETTLE;
    while (std::chrono::steady_clock::now() < settle_until) receiver.receive(0, 50);
    Measured out;
    const bool heard_before = kicks.connections() > 0;
    const double cpu_before = orvane::testing::cpu_seconds(process.pid);
    const std::map<std::string, double> threads_before = thread_seconds(process.pid);
    const auto start = std::chrono::steady_clock::now();
    const int rises = read_wire(receiver, slot, length);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpu_after = orvane::testing::cpu_seconds(process.pid);
    for (const auto& [name, seconds] : thread_seconds(process.pid)) {
        const auto before = threads_before.find(name);
        const double used = seconds - (before == threads_before.end() ? 0.0 : before->second);
        out.threads[name] = used / wall * 100.0;
    }
    out.heard = heard_before && kicks.connections() > 0;
    out.percent = (cpu_after - cpu_before) / wall * 100.0;
    if (slot >= 0) out.pulses = rises;
    orvane::testing::stop_console(process);
    return out;
}

double quantile(std::vector<double> v, double share) {
    if (v.empty()) return NAN;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(share * static_cast<double>(v.size() - 1) + 0.5))];
}

void print_row(const char* label, const std::vector<double>& v, const std::string& note = {}) {
    std::printf("%-34s %6.2f %6.2f %6.2f  %s\n", label, quantile(v, 0.0), quantile(v, 0.5), quantile(v, 1.0),
                note.c_str());
}

void print_threads(const Phase& phase, const std::vector<Measured>& runs) {
    std::map<std::string, std::vector<double>> by_name;
    for (const Measured& run : runs) {
        for (const auto& [name, percent] : run.threads) by_name[name].push_back(percent);
    }
    std::printf("  %s:", phase.label);
    for (auto& [name, values] : by_name) {
        values.resize(runs.size(), 0.0);  // a thread missing from a round used nothing there
        const double p50 = quantile(values, 0.5);
        if (p50 >= 0.05) std::printf("  %s %.2f", name.c_str(), p50);
    }
    std::printf("\n");
}

std::string phase_note(const Phase& phase, const std::vector<Measured>& runs, int seconds) {
    int deaf = 0;
    std::string pulses;
    for (const Measured& run : runs) {
        if (phase.listens && !run.heard) ++deaf;
        if (run.pulses >= 0) pulses += (pulses.empty() ? "" : " ") + std::to_string(run.pulses);
    }
    std::string note;
    if (!pulses.empty()) note = "pulses " + pulses + " of " + std::to_string(seconds * 2) + " kicks";
    if (deaf > 0) note += " NOT LISTENING in " + std::to_string(deaf) + " rounds";
    return note;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "--floor-listener") return run_floor_listener();
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const fs::path home = fs::temp_directory_path() / ("orvane-cpu-" + std::to_string(::getpid()));
    fs::create_directories(home);
    ::setenv("HOME", home.c_str(), 1);
    // Offscreen unless the caller gave a display of its own (QT_QPA_PLATFORM=xcb).
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const std::string self = fs::canonical("/proc/self/exe").string();

    orvane::testing::PrivateJack jack(48000, 256);
    if (!jack.start()) {
        std::printf("jackd did not start\n");
        return 1;
    }
    orvane::testing::KickClient kicks;
    if (!kicks.ready()) {
        std::printf("the kicks client did not open\n");
        return 1;
    }
    kicks.start();
    std::vector<std::vector<Measured>> runs(std::size(PHASES));
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t p = 0; p < std::size(PHASES); ++p) {
            runs[p].push_back(measure(PHASES[p], self.c_str(), kicks, std::chrono::seconds(seconds)));
        }
    }

    std::printf("CPU, %% of one core, 48 kHz / 256 frames, kicks at 120 BPM, %d s a phase, %d rounds, platform %s\n",
                seconds, rounds, std::getenv("QT_QPA_PLATFORM"));
    std::printf("%-34s %6s %6s %6s\n", "", "min", "p50", "max");
    std::vector<std::vector<double>> percents(std::size(PHASES));
    for (std::size_t p = 0; p < std::size(PHASES); ++p) {
        for (const Measured& run : runs[p]) percents[p].push_back(run.percent);
        print_row(PHASES[p].label, percents[p], phase_note(PHASES[p], runs[p], seconds));
    }
    // What listening adds over the same console not listening, round by round.
    for (std::size_t p = 2; p < std::size(PHASES); ++p) {
        std::vector<double> added;
        for (int r = 0; r < rounds; ++r) added.push_back(percents[p][r] - percents[1][r]);
        const std::string label = std::string("  added by listening, ") + (p == 2 ? "strobe" : "random");
        print_row(label.c_str(), added);
    }
    for (std::size_t p = 2; p < std::size(PHASES); ++p) {
        std::printf("goal %s: p50 %.2f %% against %.2f %%: %s\n", PHASES[p].label, quantile(percents[p], 0.5),
                    GOAL_PERCENT, quantile(percents[p], 0.5) <= GOAL_PERCENT ? "met" : "NOT met");
    }
    std::printf("threads, %% of one core (p50 over the rounds; 0.05 and over):\n");
    for (std::size_t p = 1; p < std::size(PHASES); ++p) print_threads(PHASES[p], runs[p]);
    fs::remove_all(home);
    return 0;
}
