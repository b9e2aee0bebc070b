/*
 * Holds the auto-trigger settings per fixture and effect and converts them to and from JSON.
 * Records are made on first use through ensure(), which fills an ordered list that owns them and a
 * map for lookup by key. Saving walks the list, and loading finds or makes records through the
 * same ensure(). Numbers are limited in both directions, so values out of range neither reach the
 * file nor come in from it.
 */
#include "playlist/effect_auto_config.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "persistence/json_io.h"

namespace orvane {
namespace {

struct Limits {
    double low, high;
};
constexpr Limits BPM_MULT{0.25, 16.0};
constexpr Limits PEAK_THRESHOLD{0.01, 1.0};
constexpr Limits PEAK_COOLDOWN_S{0.05, 5.0};
constexpr Limits RELEASE_S{0.03, 7.0};

// NaN passes through both comparisons unchanged, so callers sort it out beforehand.
double limited(double value, Limits limits) {
    return std::min(std::max(value, limits.low), limits.high);
}

// A member read as a number and limited; absent or no number leaves the field as it was.
void load_real(Observable<double>& field, const Json& object, const char* member, Limits limits) {
    const auto it = object.find(member);
    if (it == object.end()) return;
    // NaN marks "not a number" here, since any ordinary fallback could be mistaken for a stored
    // value. A stored bpm_mult of 40 becomes 16, and 0.1 becomes 0.25.
    const double value = real_or(*it, std::nan(""));
    if (!std::isnan(value)) field.set(limited(value, limits));
}

// Seconds from the member in seconds, or else from the one in milliseconds.
void load_seconds(Observable<double>& field, const Json& object, const char* seconds, const char* millis,
                  Limits limits) {
    // The member in seconds takes precedence by being present: even when it holds no number, the
    // milliseconds are not consulted.
    if (object.contains(seconds)) return load_real(field, object, seconds, limits);
    const auto it = object.find(millis);
    if (it == object.end()) return;
    const double value = real_or(*it, std::nan(""));
    // The limits are in seconds, so the division comes first: 250 ms gives 0.25, while a release
    // of 10 ms gives 0.01 and is raised to 0.03.
    if (!std::isnan(value)) field.set(limited(value / 1000.0, limits));
}

// The fixture part of a key: an integer with optional sign and surrounding blanks.
bool parse_fixture_index(std::string_view text, long long& out) {
    const std::string trimmed = trimmed_text(text);
    std::string_view view(trimmed);
    // std::from_chars does not accept a leading plus, so one is dropped here.
    if (!view.empty() && view.front() == '+') view.remove_prefix(1);
    if (view.empty() || view.front() == '+') return false;
    const auto [ptr, ec] = std::from_chars(view.data(), view.data() + view.size(), out);
    // The whole text must be used up: " +03 " gives 3, while "3a" and a number too large for long
    // long are refused.
    return ec == std::errc() && ptr == view.data() + view.size();
}

}  // namespace

std::string effect_auto_mode(std::string_view mode) {
    std::string out = lower_text(trimmed_text(mode));
    return out.empty() ? "manual" : out;
}

std::string effect_auto_band(std::string_view band) {
    std::string out = lower_text(trimmed_text(band));
    return out.empty() ? "full" : out;
}

std::string EffectAutoConfigs::effect_auto_config_key(int fixture_index, std::string_view effect_key) {
    return std::to_string(fixture_index) + ":" + std::string(effect_key);
}

EffectAutoConfig& EffectAutoConfigs::ensure(const std::string& key) {
    if (EffectAutoConfig* existing = find(key)) return *existing;
    // Each record has its own allocation, so the references handed out and the map's pointers stay
    // valid when the vector grows. Both containers must be changed together.
    records_.emplace_back(key, std::make_unique<EffectAutoConfig>());
    EffectAutoConfig& made = *records_.back().second;
    by_key_.emplace(key, &made);
    return made;
}

EffectAutoConfig& EffectAutoConfigs::ensure_effect_auto_config(int fixture_index, std::string_view effect_key) {
    return ensure(effect_auto_config_key(fixture_index, effect_key));
}

EffectAutoConfig* EffectAutoConfigs::find(std::string_view key) {
    const auto it = by_key_.find(key);
    return it == by_key_.end() ? nullptr : it->second;
}

std::vector<std::string> EffectAutoConfigs::keys() const {
    std::vector<std::string> out;
    for (const auto& [key, record] : records_) out.push_back(key);
    return out;
}

Json EffectAutoConfigs::effect_auto_snapshot() const {
    Json out = Json::object();
    for (const auto& [key, record] : records_) {
        const double values[] = {record->bpm_mult.get(), record->peak_threshold.get(), record->peak_cooldown_s.get(),
                                 record->release_s.get()};
        // One value that is not finite leaves the whole record out of the snapshot. The limits
        // below shape only the output; the live fields keep their values.
        if (!std::all_of(std::begin(values), std::end(values), [](double v) { return std::isfinite(v); })) continue;
        out[key] = Json{{"mode", effect_auto_mode(record->mode.get())},
                        {"bpm_mult", limited(values[0], BPM_MULT)},
                        {"peak_threshold", limited(values[1], PEAK_THRESHOLD)},
                        {"peak_cooldown_s", limited(values[2], PEAK_COOLDOWN_S)},
                        {"release_s", limited(values[3], RELEASE_S)},
                        {"peak_band", effect_auto_band(record->peak_band.get())}};
    }
    return out;
}

// Merges into what is there: records the snapshot does not name stay, and a missing member leaves
// its field alone. Pulse state is not touched.
void EffectAutoConfigs::load_effect_auto_snapshot(const Json& snapshot) {
    if (!snapshot.is_object()) return;
    for (const auto& [member_key, member] : snapshot.items()) {
        if (!member.is_object()) continue;
        // The first colon splits the key, so an effect key may itself contain colons.
        const std::size_t colon = member_key.find(':');
        if (colon == std::string::npos) continue;
        long long fixture = 0;
        if (!parse_fixture_index(std::string_view(member_key).substr(0, colon), fixture)) continue;
        // The key is rebuilt from the parsed number, so "03:x" and "+3:x" both reach the record
        // "3:x" that effect_auto_config_key would name. If a snapshot holds both spellings, the
        // one visited later overwrites the members it carries.
        EffectAutoConfig& record = ensure(std::to_string(fixture) + ":" + member_key.substr(colon + 1));
        if (const auto it = member.find("mode"); it != member.end()) record.mode.set(effect_auto_mode(text_of(*it)));
        load_real(record.bpm_mult, member, "bpm_mult", BPM_MULT);
        load_real(record.peak_threshold, member, "peak_threshold", PEAK_THRESHOLD);
        load_seconds(record.peak_cooldown_s, member, "peak_cooldown_s", "peak_cooldown_ms", PEAK_COOLDOWN_S);
        load_seconds(record.release_s, member, "release_s", "release_ms", RELEASE_S);
        if (const auto it = member.find("peak_band"); it != member.end()) {
            record.peak_band.set(effect_auto_band(text_of(*it)));
        }
    }
}

}  // namespace orvane
