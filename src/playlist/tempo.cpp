#include "playlist/tempo.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "persistence/json_io.h"

namespace orvane {
namespace {

constexpr double TAP_RESET_S = 2.5;
constexpr std::size_t TAP_WINDOW = 8;
constexpr double TAP_MIN_INTERVAL_S = 0.08;  // shorter is a bouncing button, not a beat
constexpr double TAP_MAX_INTERVAL_S = 2.0;
// Tap times are seconds as reals, so a gap of exactly 80 ms can come out a hair short
// (3.28 - 3.2) or a pause of exactly 2.5 s a hair long; the edges count as inside.
constexpr double TAP_EDGE_S = 1e-9;

// Two decimals, correctly rounded from the exact value (halves to even), whatever the
// process locale says about decimal points.
std::string two_decimals(double value) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 2);
    return std::string(text, result.ptr);
}

}  // namespace

double Tempo::_clamp_bpm(const Json& value, double fallback) {
    return std::clamp(real_or(value, fallback), BPM_MIN, BPM_MAX);
}

double Tempo::set_global_bpm(const Json& value) {
    const std::string text = two_decimals(_clamp_bpm(value, global_bpm.get()));
    double bpm = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), bpm);
    global_bpm.set(bpm);
    return bpm;
}

double Tempo::beat_count(const Json& beats, double max_beats) {
    return std::clamp(real_or(beats, 1.0), 0.25, std::max(0.25, max_beats));
}

double Tempo::beat_ms(const Json& beats, double max_beats) const {
    const double bpm = _clamp_bpm(global_bpm.get());
    return std::max(25.0, 60000.0 / bpm * beat_count(beats, max_beats));
}

void Tempo::tap_bpm() {
    const double now = scheduler_.monotonic_ms() / 1000.0;
    if (!tap_times.empty() && now - tap_times.back() > TAP_RESET_S + TAP_EDGE_S) tap_times.clear();
    tap_times.push_back(now);
    if (tap_times.size() > TAP_WINDOW) tap_times.erase(tap_times.begin(), tap_times.end() - TAP_WINDOW);
    if (tap_times.size() < 2) return;
    double sum = 0.0;
    int kept = 0;
    for (std::size_t i = 1; i < tap_times.size(); ++i) {
        const double interval = tap_times[i] - tap_times[i - 1];
        if (interval >= TAP_MIN_INTERVAL_S - TAP_EDGE_S && interval <= TAP_MAX_INTERVAL_S + TAP_EDGE_S) {
            sum += interval;
            ++kept;
        }
    }
    if (kept == 0) return;
    const double bpm = set_global_bpm(60.0 / (sum / kept));
    status_.set("Global tempo set: " + two_decimals(bpm) + " BPM");
}

}  // namespace orvane
