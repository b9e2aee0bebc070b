/*
 * Turns the state of the output engine, MIDI control, audio, persistence and the process itself
 * into labelled text rows. Diagnostics::rows runs one small closure per row, so a reader that
 * throws costs its own row and no other. Two rows need memory between calls: the CPU share is the
 * difference between two samples, and the age of the last packet rests on when the packet count
 * was last seen to move. The constructor takes the first samples for both; cpu_row then renews its
 * own, and observe_sends, called directly or through last_send_row, renews the other. Three file
 * paths and the queue length come through std::function sources, which may be unset or give no
 * value.
 */
#include "console/diagnostics.h"

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <thread>

#include "console/app.h"
#include "core/realtime.h"
#include "persistence/data_folders.h"

namespace orvane {
namespace {

// The buffer holds 63 characters and the terminator; snprintf cuts a longer number instead of
// overrunning it. fixed(12.345, 1) gives "12.3".
std::string fixed(double value, int decimals) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    return buffer;
}

// An unset function, a missing value and an empty string all end in the same word. The first test
// matters most, since calling an empty std::function throws.
std::string or_unavailable(const std::function<std::optional<std::string>()>& source) {
    if (!source) return "Unavailable";
    const auto value = source();
    return value && !value->empty() ? *value : "Unavailable";
}

const char* on_off(bool on) {
    return on ? "ON" : "OFF";
}

}  // namespace

// The closures hold app by reference and read from it at each call, so the returned sources must
// not outlive it and show the values of that moment, not of this one.
DiagnosticsSources default_diagnostics_sources([[maybe_unused]] App& app) {
    DiagnosticsSources sources;
    // Each source is connected once its subsystem offers the value.
    sources.session_cues_path = [&app]() -> std::optional<std::string> { return app.cues.session_cues_file_in_use(); };
    sources.midi_config_path = [&app]() -> std::optional<std::string> { return app.midi.midi_config_path(); };
    sources.playlist_path = [&app]() -> std::optional<std::string> {
        return app.playlist.playlist_default_file_path();
    };
    sources.midi_queue_length = [&app]() -> std::optional<long long> {
        return static_cast<long long>(app.midi.midi_queue_length());
    };
    return sources;
}

std::string timing_row() {
    if (!realtime::frame_stream_known()) return "Unavailable";
    const realtime::Grant grant = realtime::frame_stream_grant();
    return realtime::timing_text(grant.source) + " | " + grant.why;
}

std::string midi_timing_row() {
    if (!realtime::midi_input_known()) return "(asked at the first message)";
    const realtime::Grant grant = realtime::midi_input_grant();
    return realtime::source_text(grant.source) + " | " + grant.why;
}

std::string uptime_text(double seconds) {
    // The finite test comes before the cast because converting NaN or infinity to an integer is
    // undefined. Fractions are dropped: 3725.9 becomes 3725 and reads 01:02:05.
    const long long total = std::isfinite(seconds) && seconds > 0 ? static_cast<long long>(seconds) : 0;
    char buffer[48];
    // Minutes and seconds wrap at 60 but hours do not, so 360000 seconds read 100:00:00.
    std::snprintf(buffer, sizeof buffer, "%02lld:%02lld:%02lld", total / 3600, total / 60 % 60, total % 60);
    return buffer;
}

std::string error_text_for_row(const std::string& text) {
    if (text.empty()) return "None";
    // Byte offsets where each character starts.
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // UTF-8 continuation bytes have the bits 10xxxxxx, which the mask turns into 0x80; any
        // other byte starts a character.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
    }
    // Exactly 90 characters pass uncut. With 91, starts[87] is the offset of the 88th character,
    // so 87 stay and the three dots bring the row back to 90.
    if (starts.size() <= 90) return text;
    return text.substr(0, starts[87]) + "...";
}

std::optional<double> process_rss_mib() {
    std::ifstream statm("/proc/self/statm");
    long long pages = 0, resident = 0;
    // The first field is the total program size and is read only to get past it; the second is the
    // resident set, counted in pages.
    if (!(statm >> pages >> resident)) return std::nullopt;
    const long page = ::sysconf(_SC_PAGESIZE);
    if (page <= 0) return std::nullopt;
    // 2560 resident pages of 4096 bytes are 10485760 bytes, which gives 10.0.
    return static_cast<double>(resident) * static_cast<double>(page) / 1048576.0;
}

double process_cpu_seconds() {
    timespec spent{};
    // This clock adds up the time of all threads, so it can run faster than the wall clock. A
    // failed read counts as no time used.
    if (::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &spent) != 0) return 0.0;
    return static_cast<double>(spent.tv_sec) + static_cast<double>(spent.tv_nsec) / 1e9;
}

Diagnostics::Diagnostics(App& app, DiagnosticsSources sources)
    : app_(app),
      sources_(std::move(sources)),
      cpu_wall_ms_(app.scheduler.monotonic_ms()),
      cpu_seconds_(process_cpu_seconds()),
      seen_packets_(app.output.packet_count()) {
    // Packets sent before this object existed get their age worked out here; without any,
    // seen_packet_ms_ stays at -1 and the row reads "Never".
    if (seen_packets_ > 0) {
        // The engine stamps sends on the wall clock; taken once, limited to the time
        // this run has been up, so a clock step never gives a negative or huge age.
        const double now = app.scheduler.monotonic_ms();
        const double age_ms = std::clamp((app.scheduler.wall_time() - app.output.last_send()) * 1000.0, 0.0, now);
        seen_packet_ms_ = now - age_ms;
    }
    // The first observe_sends measures its interval from here.
    observed_ms_ = app.scheduler.monotonic_ms();
}

void Diagnostics::observe_sends() {
    const double now = app_.scheduler.monotonic_ms();
    const long long count = app_.output.packet_count();
    // Any change counts, not only growth, so a count that started over is noticed too.
    if (count != seen_packets_) {
        // The packet went out since the previous look: the engine's wall-clock stamp
        // places it exactly, and it is trusted only within that interval, so a clock
        // step can never make the age negative or older than the previous look.
        const double since_look = std::max(0.0, now - observed_ms_);
        // With 50 ms between looks, a stamp 20 ms old puts the packet 20 ms back. If the wall
        // clock jumped back an hour the difference is negative and the age becomes 0; if it jumped
        // forward an hour the age stops at 50 ms.
        const double age_ms =
            std::clamp((app_.scheduler.wall_time() - app_.output.last_send()) * 1000.0, 0.0, since_look);
        seen_packets_ = count;
        seen_packet_ms_ = now - age_ms;
    }
    // Moved on even when no packet came, so that the next interval covers only the time since this
    // look.
    observed_ms_ = now;
}

// Gives the share used since the previous call, or since construction the first time. Each call
// replaces both stored samples, so calling it from a second place would shorten the interval the
// first one reports on.
std::string Diagnostics::cpu_row() {
    const double now_ms = app_.scheduler.monotonic_ms();
    const double cpu = process_cpu_seconds();
    // The floor of one millisecond keeps two calls in the same instant from dividing by zero.
    const double wall_s = std::max(0.001, (now_ms - cpu_wall_ms_) / 1000.0);
    // hardware_concurrency may return 0 when the number is not known, and it is a divisor below.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    // The share is of all cores together: 2 s of CPU time within 1 s on 8 cores is 25.0, not 200.
    const double percent = std::clamp((cpu - cpu_seconds_) / (wall_s * cores) * 100.0, 0.0, 100.0);
    cpu_wall_ms_ = now_ms;
    cpu_seconds_ = cpu;
    return fixed(percent, 1) + "% of total";
}

std::string Diagnostics::last_send_row() {
    // Looking first lets a packet sent since the last meter tick count in the age shown.
    observe_sends();
    if (seen_packet_ms_ < 0) return "Never";
    const auto age = static_cast<long long>(std::max(0.0, app_.scheduler.monotonic_ms() - seen_packet_ms_));
    return std::to_string(age) + " ms ago | " + fixed(app_.output.packet_rate(), 1) + " pkt/s";
}

std::vector<std::pair<std::string, std::string>> Diagnostics::rows() {
    std::vector<std::pair<std::string, std::string>> out;
    const auto row = [&out](const char* label, const std::function<std::string()>& value) {
        std::string text;
        // The catch below takes whatever is thrown, not only std::exception, so the label still
        // gets its row and the order of the rows holds.
        try {
            text = value();
        } catch (...) {
            text = "Unavailable";
        }
        out.emplace_back(label, std::move(text));
    };
    OutputEngine& output = app_.output;
    MidiControl& midi = app_.midi;
    Persistence& persistence = app_.persistence;
    row("App CPU", [&] { return cpu_row(); });
    row("Memory (RSS)", [] {
        const auto mib = process_rss_mib();
        return mib ? fixed(*mib, 1) + " MB" : std::string("Unavailable");
    });
    row("Output Loop", [&] { return std::string(output.running() ? "Running" : "Stopped"); });
    row("Configured/Effective FPS", [&] {
        // The configuration file's fps is read without a range, so the row limits it itself: a
        // setting of 200 shows as 60.
        const int fps = std::clamp(output.fps.get(), 1, 60);
        return std::to_string(fps) + " / " + fixed(output.output_effective_fps(), 1);
    });
    row("Loop Jitter", [&] { return fixed(output.output_tick_jitter_ms(), 2) + " ms"; });
    row("Timing", [] { return timing_row(); });
    row("MIDI Input Timing", [] { return midi_timing_row(); });
    row("Last Send", [&] { return last_send_row(); });
    row("Uptime", [&] { return uptime_text(app_.scheduler.monotonic_ms() / 1000.0); });
    row("Send Errors", [&] { return std::to_string(output.send_error_count()); });
    row("Last Send Error", [&] { return error_text_for_row(output.last_send_error()); });
    row("MIDI Queue", [&] {
        // An unset source and one without a value look the same here, and either shows
        // "Unavailable" instead of a length beside the limit.
        const auto length = sources_.midi_queue_length ? sources_.midi_queue_length() : std::nullopt;
        return length ? std::to_string(*length) + " / " + std::to_string(midi.midi_queue_limit)
                      : std::string("Unavailable");
    });
    row("MIDI Last Batch", [&] { return std::to_string(midi.midi_last_batch_size); });
    row("MIDI Peak Queue", [&] { return std::to_string(midi.midi_peak_queue_length); });
    row("MIDI Dropped", [&] { return std::to_string(midi.midi_dropped_count); });
    row("Audio Input", [&] { return app_.audio.input_state_text(); });
    row("Engine State", [&] {
        return std::string("Arm=") + on_off(output.armed().get()) + " | Blackout=" + on_off(output.blackout().get());
    });
    row("Freeze Watchdog", [&] {
        const std::string& note = output.freeze_note().get();
        // A note outranks the watching text. The prefix tells whether the streamer is frozen at
        // this moment or the note is about a trip that no longer holds it.
        if (!note.empty()) return std::string(output.streamer.frozen() ? "DARK: " : "Tripped: ") + note;
        // The limit is held in milliseconds and shown in seconds: 2500 reads "2.5 s".
        return "Watching, limit " + fixed(output.freeze_limit_ms.get() / 1000.0, 1) + " s";
    });
    row("Main Config (Default)", [] { return main_config_path_view(); });
    row("Main Config Last Saved", [&] {
        return persistence.last_saved_main_config_path.empty() ? std::string("(none this session)")
                                                               : persistence.last_saved_main_config_path;
    });
    row("Main Config Last Loaded", [&] {
        return persistence.last_loaded_main_config_path.empty() ? std::string("(none this session)")
                                                                : persistence.last_loaded_main_config_path;
    });
    row("Session Cues File", [&] { return or_unavailable(sources_.session_cues_path); });
    row("MIDI Config File", [&] { return or_unavailable(sources_.midi_config_path); });
    row("Playlist File", [&] { return or_unavailable(sources_.playlist_path); });
    return out;
}

}  // namespace orvane
