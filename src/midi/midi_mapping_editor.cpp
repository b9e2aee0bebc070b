// The mapping editor and the rows of the mapping table.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "core/text.h"
#include "midi/apc_palette.h"
#include "midi/midi_control.h"
#include "midi/midi_targets.h"
#include "persistence/json_io.h"

namespace orvane {
namespace {

// The editor applies these limits both on loading and on saving. The table does not, so a stored
// 40 is listed as "40.00x" but opens in the editor as 16.
constexpr double KNOB_SCALE_LOW = 0.1;
constexpr double KNOB_SCALE_HIGH = 16.0;

std::string scale_text(double scale) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2fx", scale);
    return text;
}

// Null for a missing key or a value that is not an object. The pointer leads into the table
// itself, so it must not be kept across a change to that table.
const Json* record_of(const Json& table, const std::string& key) {
    const auto it = table.find(key);
    return it != table.end() && it->is_object() ? &*it : nullptr;
}

// An empty string counts as missing, so callers passing a non-empty fallback never get empty text.
std::string text_member(const Json* record, const char* name, const std::string& fallback) {
    if (!record) return fallback;
    const auto it = record->find(name);
    return it != record->end() && it->is_string() && !it->get<std::string>().empty() ? it->get<std::string>()
                                                                                     : fallback;
}

bool flag_member(const Json* record, const char* name) {
    return record && truth(record->value(name, Json(false)));
}

// Readers take the current names first and fall back to the older ones.
int colour_member(const Json& record, const char* name, const char* older) {
    // The first member holding a number decides; one of another type is passed over for the older
    // name, and 0 is the result when neither fits.
    for (const char* member : {name, older}) {
        const auto it = record.find(member);
        if (it != record.end() && it->is_number()) return clamp_integer_or(*it, 0, 127, 0);
    }
    return 0;
}

}  // namespace

// Builds the rows from scratch in two passes: the first counts how many keys lead to each target,
// the second fills one row per key from the mapping, its settings and its button record.
std::vector<MidiMappingRow> MidiControl::midi_mapping_rows() const {
    std::map<std::string, int> sharing;
    // Counted by trimmed text, so "a" and " a" are the same target; three such keys each show "3
    // mapped".
    for (const auto& [key, target] : midi_mappings.items()) ++sharing[trimmed_text(text_of(target))];
    std::vector<std::string> keys;
    for (const auto& [key, target] : midi_mappings.items()) keys.push_back(key);
    // Plain text order, not numeric: "note_on:0:10" comes before "note_on:0:9".
    std::sort(keys.begin(), keys.end());
    std::vector<MidiMappingRow> rows;
    rows.reserve(keys.size());
    for (const std::string& key : keys) {
        MidiMappingRow row;
        row.key = key;
        // Indexing a const Json needs a key that exists; these were all taken from the same table.
        row.target = text_of(midi_mappings[key]);
        const Json* settings = record_of(midi_mapping_settings, key);
        // A stored type wins; otherwise it is worked out from the target, so a mapping without
        // settings still shows one.
        row.type = text_member(settings, "type",
                               std::string(control_type_text(midi_control_type_for_target(trimmed_text(row.target)))));
        row.mode = text_member(settings, "mode", "Absolute");
        const double scale = settings ? real_or(settings->value("knob_scale", Json(1.0)), 1.0) : 1.0;
        row.knob_scale = scale_text(scale);
        row.reverse = flag_member(settings, "reverse") ? "Yes" : "No";
        row.piano = flag_member(settings, "piano") ? "Yes" : "No";
        if (const Json* button = record_of(midi_button_settings, key)) {
            row.active_led = apc_color_option(colour_member(*button, "active", "pressed"));
            row.inactive_led = apc_color_option(colour_member(*button, "inactive", "released"));
            row.behavior = std::string(
                normalize_button_mode(text_member(button, "toggle_mode", ""), flag_member(button, "toggle")));
        } else {
            // Without a button record the LED texts stay empty, which differs from a stored colour
            // 0.
            row.behavior = "Off";
        }
        const int count = sharing[trimmed_text(row.target)];
        row.shared = count > 1;
        if (row.shared) row.duplicate = std::to_string(count) + " mapped";
        row.active = key == midi_active_key;
        row.selected = key == midi_selected_key;
        rows.push_back(std::move(row));
    }
    return rows;
}

// An absent key or target leaves the editor's current one in place. Everything else is then loaded
// from the records of whichever key results.
void MidiControl::open_midi_mapping_editor(const std::optional<std::string>& key,
                                           const std::optional<std::string>& target, bool refresh_table) {
    views_().open_midi_window();
    if (key) {
        map_key.set(*key);
        // "None" goes into the field but does not move the table's selection.
        if (*key != "None") midi_selected_key = *key;
    }
    if (target) map_target.set(*target);
    const std::string editor_key = map_key.get();
    const std::string editor_target = map_target.get();
    const Json* settings = record_of(midi_mapping_settings, editor_key);
    map_control_type.set(text_member(
        settings, "type", std::string(control_type_text(midi_control_type_for_target(trimmed_text(editor_target))))));
    map_control_mode.set(text_member(settings, "mode", "Absolute"));
    // The fallback scale depends on the target here, whereas midi_mapping_rows() shows 1.0 for a
    // missing scale.
    const double fallback = default_midi_knob_scale(editor_target);
    const double stored = settings ? real_or(settings->value("knob_scale", Json(fallback)), fallback) : fallback;
    map_knob_scale.set(std::clamp(stored, KNOB_SCALE_LOW, KNOB_SCALE_HIGH));
    map_reverse.set(flag_member(settings, "reverse"));
    map_piano.set(flag_member(settings, "piano"));
    map_relative_encoding.set(text_member(settings, "relative_encoding", "Auto"));
    // Soft takeover is on unless a record says otherwise: no record or no such member gives true.
    // The reverse and piano flags default to false.
    map_soft_takeover.set(!settings || !settings->contains("soft_takeover") || flag_member(settings, "soft_takeover"));

    midi_last_button_target.set(editor_target);
    // Only a real key replaces the last button key. The colour fields change only when that key
    // has a button record; in the other cases just the mode is set to "Off".
    if (!editor_key.empty() && editor_key != "None") {
        midi_last_button_key.set(editor_key);
        if (const Json* button = record_of(midi_button_settings, editor_key)) {
            midi_pressed_color.set(colour_member(*button, "active", "pressed"));
            midi_released_color.set(colour_member(*button, "inactive", "released"));
            midi_button_mode.set(std::string(
                normalize_button_mode(text_member(button, "toggle_mode", ""), flag_member(button, "toggle"))));
        } else {
            midi_button_mode.set("Off");
        }
    } else {
        midi_button_mode.set("Off");
    }
    if (refresh_table) views_().refresh_midi_mapping_table();
}

// False means that no key was chosen, and nothing was changed. Otherwise the mapping and its
// record are rewritten from the editor's fields, then the button settings and the configuration
// are saved.
bool MidiControl::save_current_midi_mapping_options() {
    const std::string key = map_key.get();
    if (trimmed_text(key).empty() || key == "None") {
        dialogs_.warning("MIDI Mapping", "No MIDI control selected yet.");
        return false;
    }
    const std::string target = map_target.get();
    // A learnt control's label stays with it while its target does.
    std::string label;
    // Must run before the record is replaced below. With a different target the old label would
    // describe the wrong thing, so it is dropped.
    if (const Json* before = record_of(midi_mapping_settings, key);
        before && text_member(before, "target", "") == target) {
        label = text_member(before, "label", "");
    }
    midi_mappings[key] = target;
    // Not-a-number would pass through std::clamp, so it becomes 1.0 first. A zero ends up as 0.1
    // here, unlike in learning, where it gives 1.0.
    const double scale = std::isnan(map_knob_scale.get()) ? 1.0 : map_knob_scale.get();
    midi_mapping_settings[key] = Json{{"target", target},
                                      {"type", map_control_type.get()},
                                      {"mode", map_control_mode.get()},
                                      {"knob_scale", std::clamp(scale, KNOB_SCALE_LOW, KNOB_SCALE_HIGH)},
                                      {"reverse", map_reverse.get()},
                                      {"piano", map_piano.get()},
                                      {"soft_takeover", map_soft_takeover.get()},
                                      {"relative_encoding", map_relative_encoding.get()}};
    // The record was rebuilt without a label; the member is added only when there is one to keep.
    if (!label.empty()) midi_mapping_settings[key]["label"] = label;
    midi_selected_key = key;
    // The colours belong to the key in the editor: the last button key moves with every
    // incoming message, so it may name another control by now.
    midi_last_button_key.set(key);
    midi_last_button_target.set(target);
    save_current_apc_button_settings(true);
    save_midi_config(false);
    // Comes last so that the rows are built from the new mapping, settings and selection.
    views_().refresh_midi_mapping_table();
    return true;
}

void MidiControl::highlight_midi_mapping_row(const std::string& key) {
    if (key.empty()) return;
    // Remembered as well as shown, so midi_mapping_rows() marks the same row active when the table
    // is rebuilt. An empty key leaves the earlier highlight alone.
    midi_active_key = key;
    views_().highlight_midi_mapping_row(key);
}

}  // namespace orvane
