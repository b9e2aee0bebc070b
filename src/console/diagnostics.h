#pragma once
// The live health rows of the settings window: output loop, MIDI queue, CPU, memory and
// the configuration files. Reading them has no side effects: no file or folder is made.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orvane {

class App;

// Values other subsystems will provide; an empty source reads "Unavailable".
struct DiagnosticsSources {
    std::function<std::optional<std::string>()> session_cues_path;
    std::function<std::optional<std::string>()> midi_config_path;
    std::function<std::optional<std::string>()> playlist_path;
    std::function<std::optional<long long>()> midi_queue_length;
};
// What the console offers today.
DiagnosticsSources default_diagnostics_sources(App& app);

// How the frame stream keeps time ("timing: real-time (direct) | SCHED_FIFO 20 ..."),
// and the MIDI input thread beside it.
std::string timing_row();
std::string midi_timing_row();

// "{h}:{mm}:{ss}", each part at least two digits; negative time reads as 0.
std::string uptime_text(double seconds);
// Up to 90 characters as they are; longer texts keep their first 87 characters and
// "...". Characters, not bytes: a UTF-8 sequence is never split. "None" when empty.
std::string error_text_for_row(const std::string& text);
// The resident set of this process in MiB, when the system tells.
std::optional<double> process_rss_mib();
// CPU time this process has used, in seconds.
double process_cpu_seconds();

class Diagnostics {
public:
    Diagnostics(App& app, DiagnosticsSources sources);

    // Notes a new packet when the count moved, on the monotonic clock; cheap enough for
    // the meter tick, which keeps the interval a clock step could shift a stamp in short.
    void observe_sends();
    // Every row (label, value) in display order; a value that cannot be read shows
    // "Unavailable" and the others still come.
    std::vector<std::pair<std::string, std::string>> rows();

private:
    std::string cpu_row();
    std::string last_send_row();

    App& app_;
    DiagnosticsSources sources_;
    double cpu_wall_ms_ = 0;
    double cpu_seconds_ = 0;
    long long seen_packets_ = 0;
    double seen_packet_ms_ = -1;  // monotonic; < 0 before the first packet
    double observed_ms_ = 0;      // monotonic time of the previous look at the count
};

}  // namespace orvane
