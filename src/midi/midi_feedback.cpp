// What the controller shows: button LEDs by mode, the status LED, knob positions, the
// full refreshes and the alternate-mode message.
#include <array>

#include "core/text.h"
#include "midi/apc_palette.h"
#include "midi/midi_control.h"
#include "persistence/json_io.h"

namespace orvane {
namespace {

constexpr int STATUS_LED_NOTE = 53;

// Reads a colour under its current name, then under the older one. The first member present
// decides, even if its content is unusable. Text goes through the palette and numbers are limited
// to the 7-bit range, so 200 becomes 127; with neither member the result is 0.
int color_member(const Json& settings, const char* name, const char* older_name) {
    for (const char* member : {name, older_name}) {
        const auto it = settings.find(member);
        if (it == settings.end()) continue;
        if (it->is_string()) return apc_color_value(it->get<std::string>());
        return static_cast<int>(std::clamp<long long>(integer_or(*it, 0), 0, 127));
    }
    return 0;
}

int active_color(const Json& settings) {
    return color_member(settings, "active", "pressed");
}
int inactive_color(const Json& settings) {
    return color_member(settings, "inactive", "released");
}

}  // namespace

void MidiControl::apc_send_note(int note, int color, int channel) {
    midi_outbox.send_note(channel, note, color);
}

void MidiControl::apc_send_cc(int controller, int value, int channel) {
    midi_outbox.send_cc(channel, controller, value);
}

// Updates the LED of one button. Without a key it falls back to the last button used, and it does
// nothing if that button has no settings or no LED note.
void MidiControl::apc_feedback_for_button(const std::string&, const std::optional<std::string>& key, bool pressed) {
    const std::string button = key ? *key : midi_last_button_key.get();
    if (button.empty() || button == "None") return;
    const auto it = midi_button_settings.find(button);
    if (it == midi_button_settings.end() || !it->is_object()) return;
    const std::optional<int> note = midi_led_note_for_key(button);
    if (!note) return;
    Json& settings = *it;
    bool lit = pressed;
    if (button_trigger_mode_for_key(button) == BUTTON_MODE_LATCHED) {
        bool state = truth(settings.value("state", Json()));
        // A latched button flips on press and ignores release: the first press lights it, letting
        // go keeps it lit, the second press turns it off. A call without a key only shows the
        // stored state again, so refreshing cannot flip it.
        if (pressed && key) {
            state = !state;
            settings["state"] = state;
        }
        lit = state;
    }
    apc_send_note(*note, lit ? active_color(settings) : inactive_color(settings));
}

// Colours the one status LED by the kind of target just used. Targets without a role leave it as
// it was, and a role without a configured colour sends 0.
void MidiControl::apc_feedback_for_target(const std::string& target_text, int) {
    if (!midi_out_port) return;
    const std::string_view target = trimmed(target_text);
    const char* role = nullptr;
    if (target.starts_with("color:")) {
        role = "Color Button";
    } else if (target.starts_with("pattern:") || target.starts_with("cue:") || target.starts_with("effect_trigger:")) {
        role = "Active Cue";
    } else if (target == "action:panic") {
        role = "Blackout";
    } else if (target == "action:toggle_arm") {
        role = "Armed";
    }
    if (!role) return;
    const auto it = led_colors.find(role);
    apc_send_note(STATUS_LED_NOTE, it != led_colors.end() ? it->second : 0);
}

void MidiControl::send_all_midi_colors(bool silent) {
    if (!midi_out_port) {
        if (!silent) status_.set("Connect MIDI OUT first to send LED colors.");
        return;
    }
    int count = 0;
    for (const auto& [key, settings] : midi_button_settings.items()) {
        const std::optional<int> note = midi_led_note_for_key(key);
        if (!note || !settings.is_object()) continue;
        const std::string_view mode = button_trigger_mode_for_key(key);
        bool lit = false;
        if (mode == BUTTON_MODE_LATCHED) {
            // Latched buttons show their stored state and trigger buttons their last input state.
            // In the remaining mode nothing is held, so the inactive colour is sent.
            lit = truth(settings.value("state", Json()));
        } else if (mode == BUTTON_MODE_TRIGGER) {
            const auto state = midi_button_input_states.find(key);
            lit = state != midi_button_input_states.end() && truth(*state);
        }
        apc_send_note(*note, lit ? active_color(settings) : inactive_color(settings));
        ++count;
    }
    // Silent, so that its own status text does not appear when this call is silent, nor ahead of
    // the summary below.
    send_all_midi_control_positions(true);
    if (!silent) {
        status_.set("Sent MIDI LED colors for " + std::to_string(count) +
                    " mapped controls and refreshed knob positions.");
    }
}

void MidiControl::send_all_midi_control_positions(bool silent) {
    if (!midi_out_port) {
        if (!silent) status_.set("Connect MIDI OUT first to send knob positions.");
        return;
    }
    int count = 0;
    for (const auto& [key, target] : midi_mappings.items()) {
        const std::optional<MidiCc> cc = midi_cc_from_key(key);
        if (!cc || !target.is_string()) continue;
        // Button targets have no current value and are skipped, so the count covers only positions
        // really sent.
        const std::optional<int> value = midi_target_current_value(target.get_ref<const std::string&>());
        if (!value) continue;
        apc_send_cc(cc->controller, midi_value_to_7bit(*value), cc->channel);
        ++count;
    }
    if (!silent) status_.set("Sent MIDI knob positions for " + std::to_string(count) + " mapped controls.");
}

// Every change of a mapped value lands here, often dozens at once (a cue recall, a knob
// flood): the last value per target is kept, and one walk over the mappings sends them
// at the end of the pump pass, or once the current event is done.
void MidiControl::send_midi_feedback_for_target(const std::string& target, int value) {
    // With no output connected nothing is queued; a later connection reads the current values
    // through the full refresh.
    if (!midi_out_port) return;
    const std::string_view key = trimmed(target);
    const auto it = pending_knob_feedback_.find(key);
    if (it != pending_knob_feedback_.end()) {
        it->second = value;
    } else {
        pending_knob_feedback_.emplace(std::string(key), value);
    }
    // Inside a pass no timer is needed, because end_midi_pass flushes. Outside, a timer already
    // waiting will send this value too, so only one is ever started.
    if (!in_pass_ && knob_flush_timer_.empty()) knob_flush_timer_.after(0, [this] { flush_knob_feedback(); });
}

void MidiControl::flush_knob_feedback() {
    // The flush may come from the end of a pass while a timer is still waiting, and that timer
    // would have nothing left to do.
    knob_flush_timer_.cancel_all();
    if (pending_knob_feedback_.empty()) return;
    std::map<std::string, int, std::less<>> pending;
    // Taking the whole map first leaves an empty one for values queued while these are being sent.
    // If the output has gone meanwhile, the taken values are dropped.
    pending.swap(pending_knob_feedback_);
    if (!midi_out_port) return;
    for (const auto& [key, target] : midi_mappings.items()) {
        // The walk goes over mappings, not over pending targets, so several knobs mapped to one
        // target all receive its value.
        if (!target.is_string() || !key.starts_with("control_change:")) continue;
        const auto it = pending.find(trimmed(target.get_ref<const std::string&>()));
        if (it == pending.end()) continue;
        if (const std::optional<MidiCc> cc = midi_cc_from_key(key)) {
            apc_send_cc(cc->controller, midi_value_to_7bit(it->second), cc->channel);
        }
    }
}

void MidiControl::set_apc40_alternate_mode(bool enabled, bool announce) {
    // Stored before the output is checked, so a choice made while disconnected is applied by
    // refresh_controller_after_connect.
    apc40_alternate_mode.set(enabled);
    if (!midi_out_port) {
        if (announce) status_.set("Connect MIDI OUT first to apply APC40 alternate mode.");
        return;
    }
    const std::uint8_t mode = enabled ? 0x01 : 0x00;
    // A system exclusive message, framed by 0xF0 and 0xF7; only the mode byte differs between on
    // and off.
    std::array<std::uint8_t, 12> message{0xF0, 0x47, 0x7F, 0x29, 0x60, 0x00, 0x04, 0x42, 0x08, 0x02, mode, 0xF7};
    std::string error;
    bool sent = midi_outbox.send_now(message, error);
    if (!sent) {
        message[2] = 0x00;  // the device ID some units answer to instead of "all"
        sent = midi_outbox.send_now(message, error);
    }
    // The refresh runs even if both attempts failed; failure shows only in the announced status.
    send_all_midi_colors(true);
    schedule_refreshes(alternate_refresh_timers_, {140, 420}, {200, 480});
    if (announce) {
        status_.set(!sent     ? "APC40 alternate mode message failed on this MIDI output."
                    : enabled ? "APC40 alternate mode enabled."
                              : "APC40 alternate mode disabled.");
    }
}

// Alternate mode is set before the colours go out, and only if enabled. Its refreshes use a
// separate timer group, so scheduling the connect refreshes does not cancel them.
void MidiControl::refresh_controller_after_connect() {
    if (!midi_out_port) return;
    if (apc40_alternate_mode.get()) set_apc40_alternate_mode(true, false);
    send_all_midi_colors(true);
    schedule_refreshes(connect_refresh_timers_, {180, 520}, {240, 580});
}

// Drops queued messages, pending knob values and timed refreshes together, so none of them reaches
// an output connected later. Button settings and the alternate mode choice are kept.
void MidiControl::forget_controller_output() {
    midi_outbox.clear();
    pending_knob_feedback_.clear();
    knob_flush_timer_.cancel_all();
    connect_refresh_timers_.cancel_all();
    alternate_refresh_timers_.cancel_all();
}

void MidiControl::schedule_refreshes(TimerGroup& timers, std::initializer_list<double> color_ms,
                                     std::initializer_list<double> position_ms) {
    // Repeated calls restart the schedule and do not pile up. Each colour refresh also sends the
    // knob positions, so the position timers come on top of those.
    timers.cancel_all();
    for (double ms : color_ms) timers.after(ms, [this] { send_all_midi_colors(true); });
    for (double ms : position_ms) timers.after(ms, [this] { send_all_midi_control_positions(true); });
}

void MidiControl::save_current_apc_button_settings(bool silent) {
    const std::string key = midi_last_button_key.get();
    const std::string target = midi_last_button_target.get();
    const std::string mode(normalize_button_mode(midi_button_mode.get(), false));
    // The normalised mode is written back even when no button is selected and nothing is saved.
    midi_button_mode.set(mode);
    if (key.empty() || key == "None") {
        if (!silent) dialogs_.warning("APC40", "No MIDI button selected yet.");
        return;
    }
    const int active = std::clamp(midi_pressed_color.get(), 0, 127);
    const int inactive = std::clamp(midi_released_color.get(), 0, 127);
    // Replaces the whole record, so a latched button starts again from off. Each colour is stored
    // under both its current and its older name, which keeps the two in agreement for
    // color_member.
    midi_button_settings[key] =
        Json{{"target", target},    {"active", active},     {"inactive", inactive},
             {"pressed", active},   {"released", inactive}, {"toggle", mode == BUTTON_MODE_LATCHED},
             {"toggle_mode", mode}, {"state", false}};
    send_all_midi_colors(true);
    status_.set("Saved APC LED active/inactive settings for " + key);
}

}  // namespace orvane
