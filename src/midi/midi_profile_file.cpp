/*
 * Turns a MIDI profile into a JSON object and back, repairing on the way in. The MEMBERS table
 * gives each file key its type, a save and a load function; writer and reader both walk it, so a
 * new member needs one new row. Reading goes from the path to parsed JSON, through the checks that
 * can refuse it, then member by member into a fresh profile. A refusal yields no profile, so
 * callers keep what they have.
 */
#include "midi/midi_profile_file.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "core/text.h"
#include "persistence/json_io.h"

namespace orvane {
namespace {

// Applied to the fallback as well as to the stored scale, so no mapping leaves the reader outside
// this range.
constexpr double KNOB_SCALE_LOW = 0.1;
constexpr double KNOB_SCALE_HIGH = 16.0;

int palette_value(const Json& value, int fallback) {
    return clamp_integer_or(value, 0, 127, fallback);
}

// Every mapping key with a text target; anything else is no mapping at all.
Json repaired_mappings(const Json& table) {
    Json out = Json::object();
    for (const auto& [key, target] : table.items())
        if (target.is_string()) out[key] = target;
    return out;
}

// Copies each record whole and overwrites only knob_scale, so members unknown here survive a load
// and the next save.
Json repaired_mapping_settings(const Json& table, const MidiProfileRepair& repair) {
    Json out = Json::object();
    for (const auto& [key, record] : table.items()) {
        if (!record.is_object()) continue;
        Json settings = record;
        const std::string target = text_of(record.value("target", Json("")));
        // The fallback depends on the target, so that is read first; without a callback it is 1.0.
        const double fallback = repair.default_knob_scale ? repair.default_knob_scale(target) : 1.0;
        const auto scale = record.find("knob_scale");
        // A missing scale or one that is not a number takes the fallback. The clamp below then
        // covers both cases: a stored 40 becomes 16.0 and a stored 0 becomes 0.1.
        const double stored = scale == record.end() || !scale->is_number() ? fallback : real_or(*scale, fallback);
        settings["knob_scale"] = std::clamp(stored, KNOB_SCALE_LOW, KNOB_SCALE_HIGH);
        out[key] = std::move(settings);
    }
    return out;
}

// The mode is stored twice, as text and as a flag, and both are rewritten here so that they agree:
// the flag is true only for "Latched Toggle". A record with "On/Off Trigger" and a true flag keeps
// its mode and comes out with the flag false.
Json repaired_button_settings(const Json& table, const MidiProfileRepair& repair) {
    Json out = Json::object();
    for (const auto& [key, record] : table.items()) {
        if (!record.is_object()) continue;
        Json settings = record;
        const auto mode_member = record.find("toggle_mode");
        const std::string mode_text =
            mode_member != record.end() && mode_member->is_string() ? mode_member->get<std::string>() : "";
        const bool toggle = truth(record.value("toggle", Json(false)));
        // The flag matters only to the callback, as its fallback; without a callback the mode is
        // "Off" whatever the record says.
        const std::string mode = repair.normalize_button_mode ? repair.normalize_button_mode(mode_text, toggle) : "Off";
        settings["toggle_mode"] = mode;
        settings["toggle"] = mode == "Latched Toggle";
        // Shown as the palette's nearest entry but sent masked to 7 bits: keep both the same.
        for (const char* colour : {"active", "inactive", "pressed", "released"}) {
            const auto it = settings.find(colour);
            // An absent colour stays absent, and one that is not a number is left as it stands.
            if (it != settings.end() && it->is_number()) *it = palette_value(*it, 0);
        }
        out[key] = std::move(settings);
    }
    return out;
}

// Null stands for an absent member and for one of the wrong type, which is how the reader treats
// both alike. The pointer refers into file and holds only while file lives unchanged.
const Json* member_of_type(const Json& file, const char* key, Json::value_t type) {
    const auto it = file.find(key);
    if (it == file.end()) return nullptr;
    const bool numeric = type == Json::value_t::number_float && it->is_number();
    return it->type() == type || numeric ? &*it : nullptr;
}

// One row per member, in file order: how it is written and how it is read back.
struct MidiProfileMember {
    const char* key;
    Json::value_t type;
    // Plain function pointers, so the lambdas in the table cannot capture; whatever they need has
    // to come in as an argument.
    Json (*save)(const MidiProfile&);
    void (*load)(MidiProfile&, const Json& value, const MidiProfileRepair&);
};

// The reader calls load only after member_of_type has matched the row's type, so the get calls
// below meet the type they ask for. A row's type and its load have to be changed together.
const MidiProfileMember MEMBERS[] = {
    {"name", Json::value_t::string, [](const MidiProfile& p) { return Json(p.name); },
     [](MidiProfile& p, const Json& v, const MidiProfileRepair&) { p.name = v.get<std::string>(); }},
    {"mappings", Json::value_t::object, [](const MidiProfile& p) { return p.mappings; },
     [](MidiProfile& p, const Json& v, const MidiProfileRepair&) { p.mappings = repaired_mappings(v); }},
    {"mapping_settings", Json::value_t::object, [](const MidiProfile& p) { return p.mapping_settings; },
     [](MidiProfile& p, const Json& v, const MidiProfileRepair& r) {
         p.mapping_settings = repaired_mapping_settings(v, r);
     }},
    {"apc_button_settings", Json::value_t::object, [](const MidiProfile& p) { return p.apc_button_settings; },
     [](MidiProfile& p, const Json& v, const MidiProfileRepair& r) {
         p.apc_button_settings = repaired_button_settings(v, r);
     }},
    {"apc_led_colors", Json::value_t::object,
     [](const MidiProfile& p) {
         // Walks LED_ROLES, not the profile's list: a role outside LED_ROLES is not written, and
         // of two entries for one role the first counts.
         Json colours = Json::object();
         for (const char* role : LED_ROLES) {
             const auto it = std::find_if(p.led_colors.begin(), p.led_colors.end(),
                                          [&](const auto& entry) { return entry.first == role; });
             if (it != p.led_colors.end()) colours[role] = it->second;
         }
         return colours;
     },
     [](MidiProfile& p, const Json& v, const MidiProfileRepair&) {
         // Roles the file lacks, or gives as something other than a number, add no entry, so
         // apply_midi_profile leaves their present colour alone.
         for (const char* role : LED_ROLES) {
             const auto it = v.find(role);
             if (it != v.end() && it->is_number()) p.led_colors.emplace_back(role, palette_value(*it, 0));
         }
     }},
    {"midi_input_name", Json::value_t::string,
     [](const MidiProfile& p) { return Json(p.midi_input_name.value_or("None")); },
     [](MidiProfile& p, const Json& v, const MidiProfileRepair&) { p.midi_input_name = v.get<std::string>(); }},
    {"midi_output_name", Json::value_t::string,
     [](const MidiProfile& p) { return Json(p.midi_output_name.value_or("None")); },
     [](MidiProfile& p, const Json& v, const MidiProfileRepair&) { p.midi_output_name = v.get<std::string>(); }},
    {"apc40_alternate_mode", Json::value_t::boolean,
     [](const MidiProfile& p) { return Json(p.apc40_alternate_mode.value_or(true)); },
     [](MidiProfile& p, const Json& v, const MidiProfileRepair&) { p.apc40_alternate_mode = v.get<bool>(); }},
};

}  // namespace

// An unset optional is written as its default, "None" for a port and true for the alternate mode,
// so the file has every member even when the profile does not.
Json midi_profile_json(const MidiProfile& profile) {
    Json file = Json::object();
    for (const MidiProfileMember& member : MEMBERS) file[member.key] = member.save(profile);
    return file;
}

// The size checks come before any repair, so an oversized table is refused before its entries are
// copied. The error pointer may be null.
std::optional<MidiProfile> midi_profile_from_json(const Json& file, const MidiProfileRepair& repair,
                                                  std::string* error) {
    auto fail = [&](const std::string& reason) -> std::optional<MidiProfile> {
        if (error) *error = reason;
        return std::nullopt;
    };
    if (!file.is_object()) return fail("A MIDI config must be a JSON object.");
    // The limit applies to each table by itself and counts raw entries, those the repair would
    // drop included: 4096 in each of the three pass, 4097 in one refuse the whole file.
    for (const char* table : {"mappings", "mapping_settings", "apc_button_settings"}) {
        const Json* value = member_of_type(file, table, Json::value_t::object);
        if (value && value->size() > MIDI_PROFILE_MAX_MAPPINGS)
            return fail("Too many entries in " + std::string(table) + " (at most " +
                        std::to_string(MIDI_PROFILE_MAX_MAPPINGS) + ").");
    }
    MidiProfile profile;
    for (const MidiProfileMember& member : MEMBERS)
        if (const Json* value = member_of_type(file, member.key, member.type)) member.load(profile, *value, repair);
    return profile;
}

// The byte limit is handed to the JSON reader; the entry limit applies only once the file has been
// parsed.
std::optional<MidiProfile> read_midi_profile(const std::string& path, const MidiProfileRepair& repair,
                                             std::string* error) {
    const auto file = read_json_file(path, error, MIDI_PROFILE_MAX_BYTES);
    if (!file) return std::nullopt;
    return midi_profile_from_json(*file, repair, error);
}

}  // namespace orvane
