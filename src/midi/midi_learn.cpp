// Learn mode, the arming of one target by clicking a control, and learning the next
// control touched.
#include <algorithm>
#include <cmath>

#include "midi/midi_control.h"
#include "midi/midi_targets.h"

namespace orvane {
namespace {

// The editor's knob scale as a mapping stores it: 0, empty and not-a-number give 1.0.
double learned_knob_scale(double scale) {
    // The test for not-a-number must come first, because std::clamp would hand it back unchanged.
    // Other values are limited: -2 becomes 0.1 and 40 becomes 16.
    if (std::isnan(scale) || scale == 0.0) return 1.0;
    return std::clamp(scale, 0.1, 16.0);
}

// The current member name wins; a missing, non-numeric or infinite value falls through to the
// older name, then to 0. Clamping comes before the cast, which is undefined for a double outside
// int's range: 300.0 gives 127 and 12.7 gives 12.
int led_color(const Json& record, const char* name, const char* older_name) {
    for (const char* member : {name, older_name}) {
        const auto found = record.find(member);
        if (found != record.end() && found->is_number()) {
            const double value = found->get<double>();
            if (std::isfinite(value)) return static_cast<int>(std::clamp(value, 0.0, 127.0));
        }
    }
    return 0;
}

}  // namespace

// A non-empty target is what arms learning: handle_midi_message() then passes the next key to
// learn_midi_mapping() instead of looking up its mapping.
void MidiControl::start_midi_learn(const std::string& target, const std::string& label) {
    midi_learn_target = target;
    midi_learn_label = label;
    status_.set("MIDI learn armed for " + label + ". Move a MIDI control.");
}

// True tells the caller that the click armed a learn; false means pick mode is off and nothing
// changed.
bool MidiControl::maybe_learn_control(const std::string& target, const std::string& label) {
    if (!midi_learn_pick_mode.get()) return false;
    start_midi_learn(target, label);
    return true;
}

void MidiControl::toggle_midi_pick_button() {
    // Flipped first, since toggle_midi_pick_mode() reads the new value to choose its text.
    midi_learn_pick_mode.set(!midi_learn_pick_mode.get());
    toggle_midi_pick_mode();
}

void MidiControl::toggle_midi_pick_mode() {
    // Switching either way drops a target still waiting for its control.
    midi_learn_target.clear();
    midi_learn_label.clear();
    status_.set(midi_learn_pick_mode.get()
                    ? "MIDI learn mode ON. Click any control, then move a MIDI knob/fader/button."
                    : "MIDI learn mode OFF.");
}

// What a control did before a learn gives it another target, for the operator to hear.
std::string MidiControl::replaced_mapping(const std::string& key, const std::string& target) const {
    // Empty when the key had no usable mapping or already had this target, so learning the same
    // pair again reports no replacement. The stored label is preferred over the raw target text.
    const auto it = midi_mappings.find(key);
    if (it == midi_mappings.end() || !it->is_string()) return {};
    const std::string before = it->get<std::string>();
    if (before.empty() || before == "None" || before == target) return {};
    const auto settings = midi_mapping_settings.find(key);
    if (settings != midi_mapping_settings.end() && settings->is_object()) {
        const auto label = settings->find("label");
        if (label != settings->end() && label->is_string() && !label->get<std::string>().empty()) return *label;
    }
    return before;
}

void MidiControl::learn_midi_mapping(const std::string& key) {
    // Copies, because the members are cleared below while the texts are still needed for the
    // status and the signal.
    const std::string target = midi_learn_target;
    const std::string label = midi_learn_label;
    // Has to be read before the next lines overwrite the key's mapping and settings.
    const std::string replaced = replaced_mapping(key, target);
    midi_mappings[key] = target;
    const std::string mode = map_control_mode.get().empty() ? "Absolute" : map_control_mode.get();
    // Replaces the whole record, so nothing from the key's earlier target is carried over.
    midi_mapping_settings[key] = Json{{"target", target},
                                      {"type", std::string(control_type_text(midi_control_type_for_target(target)))},
                                      {"mode", mode},
                                      {"knob_scale", learned_knob_scale(map_knob_scale.get())},
                                      {"reverse", map_reverse.get()},
                                      {"piano", map_piano.get()},
                                      {"soft_takeover", map_soft_takeover.get()},
                                      {"relative_encoding", map_relative_encoding.get()},
                                      {"label", label}};
    midi_last_button_target.set(target);
    map_key.set(key);
    map_target.set(target);
    const auto settings =
        midi_button_settings.is_object() ? midi_button_settings.find(key) : midi_button_settings.end();
    // Button colours are stored by key, not by target, so they survive a new mapping and are shown
    // again here. Without a record only the mode is reset, and the colour fields keep what they
    // held.
    if (midi_button_settings.is_object() && settings != midi_button_settings.end() && settings->is_object()) {
        midi_pressed_color.set(led_color(*settings, "active", "pressed"));
        midi_released_color.set(led_color(*settings, "inactive", "released"));
        midi_button_mode.set(std::string(button_trigger_mode_for_key(key)));
    } else {
        midi_button_mode.set("Off");
    }
    // Disarmed before the signal goes out, so listeners already see learning finished and the next
    // message acts on its mapping.
    midi_learn_target.clear();
    midi_learn_label.clear();
    const std::string mapped =
        "MIDI mapped " + key + " -> " + label + (replaced.empty() ? "" : " (was " + replaced + ")");
    status_.set(mapped);
    midi_learned.emit(key, target, label);
    // Pick mode stays on, but the next control has to be clicked before another key is learned.
    if (midi_learn_pick_mode.get()) status_.set(mapped + ". Learn MIDI remains ON.");
}

}  // namespace orvane
