#pragma once
// The auto-trigger settings of each fixture's effects ("{fixture}:{effect}"), kept in
// the order they were made, and their form in the main configuration.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.h"
#include "core/observable.h"
#include "playlist/step_grid.h"

namespace orvane {

// One effect's auto-trigger: the six settings the strip's controls bind to, and the
// pulse state that is never saved.
struct EffectAutoConfig {
    Observable<std::string> mode{"manual"};  // "bpm" and "peak" pulse; anything else is manual
    Observable<double> bpm_mult{1.0};
    Observable<double> peak_threshold{0.35};
    Observable<double> peak_cooldown_s{0.25};
    Observable<double> release_s{0.08};
    Observable<std::string> peak_band{"full"};
    // Monotonic ms of the last pulse; empty until the first, so that one is never held back.
    std::optional<double> last_fire_ms;
    bool last_over = false;
    // Beat pulses fall on it from the first pulse on.
    StepGrid beat_grid;
};

class EffectAutoConfigs {
public:
    static std::string effect_auto_config_key(int fixture_index, std::string_view effect_key);

    // The record of that effect, made with the defaults on first use.
    EffectAutoConfig& ensure_effect_auto_config(int fixture_index, std::string_view effect_key);
    EffectAutoConfig* find(std::string_view key);

    Json effect_auto_snapshot() const;
    void load_effect_auto_snapshot(const Json& snapshot);

    // Keys in creation order.
    std::vector<std::string> keys() const;
    std::size_t size() const { return records_.size(); }

private:
    EffectAutoConfig& ensure(const std::string& key);

    std::vector<std::pair<std::string, std::unique_ptr<EffectAutoConfig>>> records_;
    std::map<std::string, EffectAutoConfig*, std::less<>> by_key_;
};

// "manual", "bpm", "peak" or whatever else was typed: trimmed, lower case, "manual" when empty.
std::string effect_auto_mode(std::string_view mode);
// "full", "low", "mid" or "high" as typed: trimmed, lower case, "full" when empty.
std::string effect_auto_band(std::string_view band);

}  // namespace orvane
