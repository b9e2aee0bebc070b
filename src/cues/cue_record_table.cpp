/*
 * Describes a cue as rows of keys, so capture code can walk one table instead of naming each
 * member. A row carries a channel to copy, a function that turns a channel into a word, or
 * neither. The functions for those words follow: presets go by nearest value, look and flow by
 * thresholds.
 */
#include "cues/cue_record_table.h"

#include <cstdlib>

#include "core/channel_tables.h"
#include "core/constants.h"

namespace orvane {
namespace {

// The nearest entry of a preset table; the earlier entry wins a tie.
template <class Preset>
std::string_view nearest_name(std::span<const Preset> presets, int value) {
    std::string_view best;
    // -1 stands for no candidate yet, and the strict less-than keeps the earlier entry: with
    // presets at 10 then 20, a value of 15 picks the 10. An empty table gives an empty view.
    int best_distance = -1;
    for (const Preset& preset : presets) {
        const int distance = std::abs(preset.value - value);
        if (best_distance < 0 || distance < best_distance) {
            best = preset.name;
            best_distance = distance;
        }
    }
    return best;
}

constexpr CueMember level(const char* key, std::string_view channel) {
    return {.key = key, .shape = CueShape::form, .channel = channel};
}

constexpr CueMember words(const char* key, CueMember::Summary summary) {
    return {.key = key, .shape = CueShape::form, .summary = summary};
}

constexpr CueMember captured(const char* key) {
    return {.key = key, .shape = CueShape::capture};
}

// The name row has neither channel nor summary, so the code that fills a cue must pick it out by
// key.
const CueMember MEMBERS[] = {
    words("name", nullptr),
    words("apply_to", [](const FixtureModel& f) -> Json { return "Fixture " + std::to_string(f.index + 1); }),
    words("look", [](const FixtureModel& f) -> Json { return summary_look(f.get("effect")); }),
    words("color", [](const FixtureModel& f) -> Json { return summary_color(f.get("color")); }),
    words("group", [](const FixtureModel& f) -> Json { return summary_group(f.get("group")); }),
    words("motion", [](const FixtureModel&) -> Json { return "None"; }),
    level("master", "master"),
    level("strobe", "strobe"),
    level("graphic", "graphic"),
    level("size", "size"),
    level("xpos", "x_pos"),
    level("ypos", "y_pos"),
    level("rotate", "rot_center"),
    level("speed", "effect_speed"),
    words("flow", [](const FixtureModel& f) -> Json { return summary_flow(f.get("color_flow")); }),
    words("gradient", [](const FixtureModel& f) -> Json { return summary_gradient(f.get("gradient")); }),
    captured("capture"),
    captured("mode"),
    captured("grand"),
    captured("fixture_snapshots"),
};

}  // namespace

std::span<const CueMember> cue_members() {
    return MEMBERS;
}

std::optional<int> snapshot_fixture_index(const Json& element) {
    if (!element.is_object()) return std::nullopt;
    const auto index = element.find("index");
    if (index == element.end() || !index->is_number_integer()) return std::nullopt;
    // The range is tested at full width before narrowing to int; 4294967296 could otherwise turn
    // into 0 and pass as the first fixture.
    const bool fits = index->is_number_unsigned()
                          ? index->get<unsigned long long>() < FIXTURE_COUNT
                          : index->get<long long>() >= 0 && index->get<long long>() < FIXTURE_COUNT;
    if (!fits) return std::nullopt;
    return index->get<int>();
}

std::string_view summary_color(int value) {
    return nearest_name(std::span<const NamedColor>(COLOR_PRESETS), value);
}

std::string_view summary_group(int value) {
    return nearest_name(std::span<const NamedValue>(GROUP_PRESETS), value);
}

std::string_view summary_gradient(int value) {
    return nearest_name(std::span<const NamedValue>(GRADIENT_PRESETS), value);
}

std::string_view summary_look(int effect) {
    // Tested from the top down, so each line needs only its lower bound: 224 fails 225 and is an
    // Animation Effect, 0 and 1 fall to the last line.
    if (effect >= 235) return "Random Effect";
    if (effect >= 225) return "Landmark Effect";
    if (effect >= 215) return "Animation Effect";
    if (effect >= 203) return "Line Effect";
    if (effect >= 2) return "Built-In Effect";
    return "Manual Pattern";
}

std::string_view summary_flow(int color_flow) {
    if (color_flow < 10) return "Stopped";
    // Forward covers 10 to 127; 70 is still slow and 71 fast. In reverse, 190 is still slow and
    // 191 fast.
    if (color_flow < 128) return color_flow > 70 ? "Forward Fast" : "Forward Slow";
    return color_flow > 190 ? "Reverse Fast" : "Reverse Slow";
}

}  // namespace orvane
