/*
 * Turns a cue record into channel values for two variants and decides which fixtures take which.
 * build_from_data resolves each setting from the record first and the form second, fills the base
 * values, lets the motion override some of them, and then derives the alternate from the result.
 * The preset rules share one signature so that the same rule can read a record's member and the
 * form's own. target_fixtures_for_mode works separately, from the layout text alone.
 */
#include "cues/cue_form_rules.h"

#include <charconv>
#include <cmath>
#include <string>

#include "core/constants.h"
#include "core/text.h"
#include "core/value_functions.h"
#include "persistence/json_io.h"

namespace orvane {
namespace {

// Only a string consults the table; any other type goes straight to clamp and never yields
// fallback. Numbers written as text are not parsed here, unlike in color_member_value.
int preset_member_value(const Json& member, std::span<const NamedValue> table, int fallback) {
    if (!member.is_string()) return clamp(member);
    return named_value(table, trimmed(member.get_ref<const std::string&>()), fallback);
}

// A member as trimmed text; an empty one takes the form's field.
std::string word_or(const Json& record, std::string_view key, const Observable<std::string>& field) {
    const auto it = record.find(std::string(key));
    if (it == record.end()) return field.get();
    std::string text = trimmed_text(text_of(*it));
    // Text of nothing but spaces is empty after trimming, so it counts as missing too.
    return text.empty() ? field.get() : text;
}

// The form's field answers both for an absent member and, as the fallback of the conversion, for
// one that cannot be read.
int level_or(const Json& record, std::string_view key, const Observable<int>& field) {
    const auto it = record.find(std::string(key));
    return it == record.end() ? field.get() : clamp_integer_or(*it, 0, 255, field.get());
}

// The form's own value of a choice field under the rule its members follow.
int form_value(const CueForm& form, std::string_view key, int (*rule)(const Json&, int), int fallback) {
    // Going through member rather than the field's text hands a kept number to the rule as a
    // number. As text, a stored group of 12 would be looked up as a preset name instead. The key
    // must name a form field, since the lookup is not tested.
    return rule(form.member(*CueForm::field(key)), fallback);
}

// form_fallback serves twice: for a missing member, and for one the rule cannot resolve, such as
// an unknown preset name.
int member_or(const Json& record, std::string_view key, int (*rule)(const Json&, int), int form_fallback) {
    const auto it = record.find(std::string(key));
    return it == record.end() ? form_fallback : rule(*it, form_fallback);
}

}  // namespace

int color_member_value(const Json& member, int fallback) {
    if (!member.is_string()) return clamp(member);
    const std::string_view text = trimmed(member.get_ref<const std::string&>());
    // Here -1 marks a name that is not a preset, which leaves 0 usable as a real preset value.
    const int preset = color_preset_value(text, -1);
    if (preset >= 0) return preset;
    double number = 0;
    // Text such as "12" gives 12, while "12.5" fails the whole-number test and gives fallback.
    if (parse_real_text(text, number) && std::trunc(number) == number) return clamp(number);
    return fallback;
}

int group_member_value(const Json& member, int fallback) {
    return preset_member_value(member, GROUP_PRESETS, fallback);
}

int gradient_member_value(const Json& member, int fallback) {
    return preset_member_value(member, GRADIENT_PRESETS, fallback);
}

CueValues build_from_data(const Json& record, const CueForm& form) {
    static const Json empty = Json::object();
    // A record that is not an object is read as an empty one, so every setting comes from the
    // form.
    const Json& r = record.is_object() ? record : empty;

    // The last numbers, 2 for colour and 0 for group and gradient, apply only when neither the
    // record nor the form gives a usable value.
    const int color = member_or(r, "color", color_member_value, form_value(form, "color", color_member_value, 2));
    const int group = member_or(r, "group", group_member_value, form_value(form, "group", group_member_value, 0));
    const int gradient =
        member_or(r, "gradient", gradient_member_value, form_value(form, "gradient", gradient_member_value, 0));
    const int effect = named_value(LOOK_EFFECTS, word_or(r, "look", form.look), 0);
    const std::string motion = word_or(r, "motion", form.motion);
    const int flow = named_value(FLOW_VALUES, word_or(r, "flow", form.flow), 0);
    const int rotate = level_or(r, "rotate", form.rotate);

    Json base = Json::object();
    base["master"] = level_or(r, "master", form.master);
    base["strobe"] = level_or(r, "strobe", form.strobe);
    base["color"] = color;
    base["color_flow"] = flow;
    base["graphic"] = level_or(r, "graphic", form.graphic);
    base["group"] = group;
    base["size"] = level_or(r, "size", form.size);
    base["scale"] = 0;
    base["rot_center"] = rotate;
    base["rot_x"] = 0;
    base["rot_y"] = 0;
    base["x_pos"] = level_or(r, "xpos", form.xpos);
    base["y_pos"] = level_or(r, "ypos", form.ypos);
    base["wave_x"] = 0;
    base["gradient"] = gradient;
    base["effect"] = effect;
    // With no effect chosen the speed is forced to 0, whatever the record or the form holds.
    base["effect_speed"] = effect != 0 ? level_or(r, "speed", form.speed) : 0;
    base["red"] = 255;
    base["green"] = 255;
    base["blue"] = 255;

    // Motion is applied after the plain values so that it wins: a rotate of 40 becomes 132 under
    // "Slow Orbit" but stays 40 under "Wave".
    if (motion == "Slow Orbit") base["rot_center"] = 132;
    if (motion == "Reverse Orbit") base["rot_center"] = 198;
    if (motion == "Auto Scale") base["scale"] = 96;
    if (motion == "Wave") base["wave_x"] = 70;
    if (motion == "Color Flow") base["color_flow"] = 32;

    // The copy has to follow the motion overrides, or the alternate would miss them.
    Json alternate = base;
    if (motion == "Mirror Split") {
        base["x_pos"] = 95;
        alternate["x_pos"] = 160;
        // A rotate of 40 stays 40 in the base and becomes 198 in the alternate; a rotate of 0
        // keeps both still.
        alternate["rot_center"] = base["rot_center"].get<int>() != 0 ? 198 : 0;
    }
    return {std::move(base), std::move(alternate)};
}

std::vector<CueTarget> target_fixtures_for_mode(std::string_view apply_to) {
    constexpr auto B = CueVariant::base;
    constexpr auto A = CueVariant::alternate;
    if (apply_to == "1/2 Split") return {{0, B}, {1, A}};
    if (apply_to == "3/4 Split") return {{2, B}, {3, A}};
    if (apply_to == "Odd/Even Split") return {{0, B}, {1, A}, {2, B}, {3, A}};
    constexpr std::string_view prefix = "Fixture ";
    if (apply_to.starts_with(prefix)) {
        const std::string_view digits = apply_to.substr(prefix.size());
        int n = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
        // The whole remainder must be a number: "Fixture 3" gives index 2, while "Fixture 2b"
        // falls through to the loop below.
        if (error == std::errc() && end == digits.data() + digits.size()) {
            if (n >= 1 && n <= FIXTURE_COUNT) return {{n - 1, B}};
            return {};
        }
    }
    // "All" has no branch of its own and ends here, with every fixture on the base variant.
    std::vector<CueTarget> all;
    for (int i = 0; i < FIXTURE_COUNT; ++i) all.push_back({i, B});
    return all;
}

}  // namespace orvane
