// Applying one value to one target: knobs (absolute, relative, reversed, piano), the
// button state machine, the named actions and the colour, pattern and master buttons.
#include <cmath>
#include <stdexcept>

#include "core/channel_tables.h"
#include "core/constants.h"
#include "core/text.h"
#include "core/value_functions.h"
#include "midi/apc_palette.h"
#include "midi/midi_control.h"
#include "persistence/json_io.h"

namespace orvane {
namespace {

// Compared with values on the 0-255 scale, not with raw 7-bit ones. A controller at 32 scales to
// 64 and counts as on; at 31 it scales to 62 and counts as off.
constexpr int ON_THRESHOLD = 64;

bool valid_fixture(long long index) {
    return index >= 0 && index < FIXTURE_COUNT;
}

// Splits at the first colon only, so "cue:a:b" gives "a:b". The result is a view into the argument
// and must not outlive it.
std::string_view after_first_colon(std::string_view target) {
    const std::size_t colon = target.find(':');
    return colon == std::string_view::npos ? std::string_view() : target.substr(colon + 1);
}

// How one mapped control drives its target. These defaults hold when the mapping has no record;
// apply_midi_target replaces type and scale with values that depend on the target before it reads
// the record.
struct KnobSettings {
    std::string mode = "Absolute";
    ControlType type = ControlType::automatic;
    double scale = 1.0;
    bool reverse = false;
    bool piano = false;
    bool takeover = true;
    std::string encoding = "Auto";
};

}  // namespace

// Accepts "color:<value>" for the current fixture and "color:<fixture>:<value>", where the fixture
// is an index or the word current or selected. Nothing comes back for an index out of range or a
// colour that is neither preset nor number, so the caller can go on to try other target kinds.
std::optional<ColorTarget> MidiControl::parse_color_target(std::string_view target) const {
    const std::vector<std::string_view> fields = target_fields(trimmed(target));
    if (fields.size() < 2 || fields.size() > 3 || fields[0] != "color") return std::nullopt;
    int fixture = profile_.current_fixture_index();
    if (fields.size() == 3) {
        const std::string word = lower_text(fields[1]);
        if (word != "current" && word != "selected") {
            const std::optional<long long> index = whole_number(fields[1]);
            if (!index || !valid_fixture(*index)) return std::nullopt;
            fixture = static_cast<int>(*index);
        }
    }
    const std::string_view color = fields.back();
    // Preset names are tried before numbers, so a preset wins if its name could also be read as a
    // number.
    for (const NamedColor& preset : COLOR_PRESETS) {
        if (preset.name == color) return ColorTarget{fixture, preset.value};
    }
    const std::optional<long long> value = whole_number(color);
    if (!value) return std::nullopt;
    return ColorTarget{fixture, clamp(static_cast<int>(*value))};
}

std::optional<PatternTarget> MidiControl::parse_pattern_target(std::string_view target) const {
    const std::vector<std::string_view> fields = target_fields(trimmed(target));
    if (fields.size() < 3 || fields.size() > 4 || fields[0] != "pattern") return std::nullopt;
    int fixture = profile_.current_fixture_index();
    if (fields.size() == 4) {
        const std::string word = lower_text(fields[1]);
        if (word != "current" && word != "selected") {
            const std::optional<long long> index = whole_number(fields[1]);
            if (!index || !valid_fixture(*index)) return std::nullopt;
            fixture = static_cast<int>(*index);
        }
    }
    // Counted from the end, so the short and the long form share these lines: "pattern:10:20"
    // means group 10 and graphic 20 on the current fixture, "pattern:3:10:20" the same on fixture
    // 3.
    const std::optional<long long> group = whole_number(fields[fields.size() - 2]);
    const std::optional<long long> graphic = whole_number(fields.back());
    if (!group || !graphic) return std::nullopt;
    return PatternTarget{fixture, clamp(static_cast<int>(*group)), clamp(static_cast<int>(*graphic))};
}

// The step multiplier for a relative knob when its mapping sets none, taken from the fixture's own
// scale channel. Targets that are not a valid fixture channel get 1.0.
double MidiControl::default_midi_knob_scale(std::string_view target) const {
    const std::vector<std::string_view> fields = target_fields(trimmed(target));
    if (fields.size() != 3 || fields[0] != "fixture") return 1.0;
    const std::optional<long long> index = whole_number(fields[1]);
    if (!index || !valid_fixture(*index)) return 1.0;
    const int scale = fixtures_[static_cast<std::size_t>(*index)].get("scale");
    if (scale <= 0) return 1.0;
    // A scale of 64 is neutral and 100 gives 1.5625, rounded to 1.56. The lower bound matters for
    // small scales: 1 would round to 0.02 and is raised to 0.1.
    return std::clamp(round_half_even(scale / 64.0 * 100.0) / 100.0, 0.1, 16.0);
}

// The target's present value on the 0-255 scale, used for soft takeover and for the knob positions
// sent back to the controller. Targets with no readable position, such as buttons, give nothing,
// and both users then skip them.
std::optional<int> MidiControl::midi_target_current_value(std::string_view target) const {
    target = trimmed(target);
    if (target == "grand:master") return clamp(output_.grand().get());
    if (target == "audio:master_gain") {
        const double gain = std::clamp(audio_.master_audio_gain.get(), -1.0, 3.0);
        // The inverse of the gain formula in apply_midi_target: -1 maps to 0, 3 to 255, and a gain
        // of 1.0 to 127.5, which rounds to 128.
        return static_cast<int>(round_half_even((gain + 1.0) / 4.0 * 255.0));
    }
    const std::vector<std::string_view> fields = target_fields(target);
    if (fields.size() != 3 || fields[0] != "fixture") return std::nullopt;
    const std::optional<long long> index = whole_number(fields[1]);
    if (!index || !valid_fixture(*index)) return std::nullopt;
    const FixtureModel& fixture = fixtures_[static_cast<std::size_t>(*index)];
    if (!fixture.has(fields[2])) return std::nullopt;
    return fixture.get(fields[2]);
}

// A key without a settings record counts as mode off. Both the toggle_mode text and the toggle
// flag are passed on, since save_current_apc_button_settings stores the two side by side.
std::string_view MidiControl::button_trigger_mode_for_key(std::string_view key) const {
    const auto it = midi_button_settings.find(std::string(key));
    if (it == midi_button_settings.end() || !it->is_object()) return BUTTON_MODE_OFF;
    return normalize_button_mode(text_of(it->value("toggle_mode", Json())), truth(it->value("toggle", Json())));
}

// Works in stages: gather the knob settings, turn a relative movement into a signed step, hold
// back an absolute knob that has not reached its target yet, then route by target. From the second
// stage on, a filled step means "add to the current value" and an empty one means "use value
// itself". Targets that are no fixture channel, master or effect trigger end up in
// dispatch_button_target.
void MidiControl::apply_midi_target(const std::string& target_text, int value, const std::optional<std::string>& key,
                                    std::optional<int> raw_value) {
    const std::string target = trimmed_text(target_text);
    if (target.empty()) return;

    KnobSettings settings;
    settings.type = midi_control_type_for_target(target);
    settings.scale = default_midi_knob_scale(target);
    if (key) {
        const auto it = midi_mapping_settings.find(*key);
        if (it != midi_mapping_settings.end() && it->is_object()) {
            const Json& record = *it;
            if (record.contains("mode") && record["mode"].is_string())
                settings.mode = record["mode"].get<std::string>();
            if (record.contains("type")) {
                if (auto type = control_type_from_text(text_of(record["type"]))) settings.type = *type;
            }
            if (record.contains("knob_scale")) settings.scale = real_or(record["knob_scale"], settings.scale);
            settings.reverse = truth(record.value("reverse", Json()));
            settings.piano = truth(record.value("piano", Json()));
            // Takeover is on unless the record turns it off, whereas reverse and piano are off
            // unless it turns them on.
            settings.takeover = truth(record.value("soft_takeover", Json(true)));
            if (record.contains("relative_encoding") && record["relative_encoding"].is_string())
                settings.encoding = record["relative_encoding"].get<std::string>();
        }
    }
    // The stored knob_scale can hold any number, so the limits are applied again after reading it.
    settings.scale = std::clamp(settings.scale, 0.1, 16.0);

    std::optional<int> step;
    if (settings.type == ControlType::slider_knob &&
        (settings.mode == "Relative" || settings.mode == "Fake Relative")) {
        const int raw = raw_value ? *raw_value : midi_value_to_7bit(value);
        int unit = 0;
        if (key && key->starts_with("control_change:")) {
            unit = decode_relative_cc_delta(raw, settings.encoding);
        } else {
            // Keys that are not control changes carry no encoded delta, so only the direction is
            // taken: above 64 is one step up, 64 and below one step down.
            unit = raw > 64 ? 1 : -1;
        }
        // No movement must end here, because the minimum step below would turn it into -1.
        if (unit == 0) return;
        if (settings.mode == "Fake Relative") unit *= 2;
        int scaled = static_cast<int>(round_half_even(unit * settings.scale));
        // A small scale would otherwise swallow slow turns: one unit at scale 0.1 rounds to 0 and
        // is raised to 1. With scale 1.5, a Fake Relative unit of 3 is doubled to 6 and becomes 9.
        if (scaled == 0) scaled = unit > 0 ? 1 : -1;
        if (settings.reverse) scaled = -scaled;
        step = scaled;
    }

    std::optional<TakeoverRecord> took_over;
    // Soft takeover concerns absolute control changes only. A relative step starts from the
    // current value and cannot make it jump.
    if (!step && key && settings.takeover && !settings.piano && settings.type != ControlType::button &&
        key->starts_with("control_change:")) {
        if (const std::optional<int> current = midi_target_current_value(target)) {
            // The reversed value is compared because that is what would be written. Until the knob
            // has reached the target, the event ends here and the target keeps its value.
            if (!control_reached_target(*key, target, settings.reverse ? 255 - value : value, *current)) return;
            // Held in a variable of the whole function, so the record lives across the write below
            // and is destroyed on whichever return is taken.
            took_over.emplace(*this, *key, target);
        }
    }

    const std::vector<std::string_view> fields = target_fields(target);
    if (fields[0] == "fixture" && fields.size() == 3) {
        const std::optional<long long> index = whole_number(fields[1]);
        // An index that is no number is reported in the status, while a number outside the fixture
        // range is ignored silently.
        if (!index) {
            status_.set("Invalid fixture mapping target: " + target);
            return;
        }
        if (!valid_fixture(*index)) return;
        FixtureModel& fixture = fixtures_[static_cast<std::size_t>(*index)];
        const std::string channel(fields[2]);
        int v = value;
        if (step) {
            // Reversal is already in the sign of the step, so it must not be applied a second time
            // here.
            v = clamp(fixture.get(channel) + *step);
        } else {
            if (settings.piano && key && (key->starts_with("note_on:") || key->starts_with("note_off:"))) {
                if (const std::optional<int> note = midi_led_note_for_key(*key)) {
                    // In piano mode the note's position on the keyboard sets the value, not its
                    // velocity: note 60 gives 120, or 135 when reversed.
                    v = static_cast<int>(std::lround(*note / 127.0 * 255.0));
                }
            }
            if (settings.reverse) v = 255 - v;
        }
        write_fixture_channel(fixture, channel, clamp(v));
        // The top colour follows the current fixture, so writes to other fixtures leave it alone.
        if (channel == "color" && fixture.index == profile_.current_fixture_index()) {
            views_().sync_top_color_from_current();
        }
        return;
    }
    if (target == "grand:master" && fields.size() == 2) {
        const int grand = step ? output_.grand().get() + *step : (settings.reverse ? 255 - value : value);
        output_.set_grand(clamp(grand));
        return;
    }
    if (target == "audio:master_gain" && fields.size() == 2) {
        double gain = audio_.master_audio_gain.get();
        // A NaN would survive both the addition and the clamp below, so the gain starts again from
        // 1.0.
        if (!std::isfinite(gain)) gain = 1.0;
        if (step) {
            // One step is 1/255 of the range of 4, about 0.016 of gain.
            gain = gain + *step / 255.0 * 4.0;
        } else {
            const int v = settings.reverse ? 255 - value : value;
            gain = -1.0 + v / 255.0 * 4.0;
        }
        audio_.master_audio_gain.set(std::clamp(gain, -1.0, 3.0));
        return;
    }
    // Effect triggers skip the button state machine: the hook receives releases and repeated
    // values too, with the value unchanged.
    if (target.starts_with("effect_trigger:")) {
        const bool on = value >= ON_THRESHOLD;
        apc_feedback_for_button(target, key, on);
        if (on) apc_feedback_for_target(target, value);
        if (!target_hooks.apply_effect_trigger) return missing_hook("Effect trigger");
        target_hooks.apply_effect_trigger(target, value, key);
        return;
    }
    dispatch_button_target(target, value, key);
}

// Decides whether an event is a fresh press and then runs the target. Outside trigger mode only
// values of 64 and above get through, and a held control change fires once until it drops below
// 64. In trigger mode both edges pass, so the target runs on press and on release, while repeats
// of the same state are dropped. Without a key there is no memory, and each call that is on fires.
void MidiControl::dispatch_button_target(const std::string& target, int value, const std::optional<std::string>& key) {
    const std::string_view mode = key ? button_trigger_mode_for_key(*key) : BUTTON_MODE_OFF;
    const bool trigger = mode == BUTTON_MODE_TRIGGER;
    const bool on = value >= ON_THRESHOLD;
    std::optional<bool> previous;
    if (key) {
        const auto it = midi_button_input_states.find(*key);
        if (it != midi_button_input_states.end()) previous = truth(*it);
    }
    if (!trigger && !on) {
        if (key) {
            midi_button_input_states[*key] = false;
            // A controller button that sends its release as a control change: its LED
            // returns to the not-active colour (note releases get theirs from decoding).
            if (previous.value_or(false) && key->starts_with("control_change:")) {
                apc_feedback_for_button(target, key, false);
            }
        }
        return;
    }
    if (key) {
        // Outside trigger mode a note_on key is stored as not pressed even while it is down,
        // because its release may arrive under a note_off key. Storing true would then block each
        // later press.
        const bool stored = trigger ? on : !key->starts_with("note_on:");
        midi_button_input_states[*key] = stored;
        // In trigger mode a key seen for the first time has no previous state, so its first event
        // passes, even a release.
        if (trigger ? (previous && *previous == stored) : previous.value_or(false)) return;
    }
    // Outside trigger mode, control changes do not run actions. The check comes after the state is
    // stored, so the later release is still recognised and resets the LED.
    if (target.starts_with("action:") && key && key->starts_with("control_change:") && !trigger) return;

    apc_feedback_for_button(target, key, on);
    // The status LED reacts to presses only, while the button's own LED above also follows a
    // release in trigger mode.
    if (on) apc_feedback_for_target(target, value);

    if (target.starts_with("action:")) {
        trigger_midi_action(std::string(after_first_colon(target)));
        return;
    }
    // A malformed colour or pattern target parses to nothing, matches none of the branches below
    // and has no effect.
    if (const std::optional<ColorTarget> color = parse_color_target(target)) {
        color_button(color->fixture, color->value, key, false);
        return;
    }
    if (const std::optional<PatternTarget> pattern = parse_pattern_target(target)) {
        pattern_button(pattern->fixture, pattern->group, pattern->graphic, key, false);
        return;
    }
    if (target.starts_with("cue:")) {
        if (!target_hooks.fire_cue) return missing_hook("Cue recall");
        target_hooks.fire_cue(std::string(after_first_colon(target)));
        return;
    }
    if (target.starts_with("grand_button:")) {
        const Json field = trimmed_text(after_first_colon(target));
        output_.set_grand(clamp(real_or(field, 0.0)));
    }
}

void MidiControl::missing_hook(std::string_view what) {
    status_.set(std::string(what) + " is not available in this build.");
}

// Runs one named action. Names with a fixture prefix are handled first, since their last part is
// an index; the others are matched whole, and an unknown name does nothing.
void MidiControl::trigger_midi_action(const std::string& name) {
    for (std::string_view prefix : {"fixture_default_", "fixture_center_", "fixture_blackout_"}) {
        if (!name.starts_with(prefix)) continue;
        // For "fixture_center_3" this is "3". The prefixes end in an underscore, so the search
        // finds one each time.
        const std::string suffix = name.substr(name.rfind('_') + 1);
        const std::optional<long long> index = whole_number(suffix);
        // A suffix that is no number throws to the caller, unlike an index out of range, which is
        // ignored.
        if (!index) throw std::invalid_argument("invalid fixture index in action " + name);
        if (!valid_fixture(*index)) return;
        FixtureModel& fixture = fixtures_[static_cast<std::size_t>(*index)];
        if (prefix == "fixture_default_") {
            fixture.default_visible();
        } else if (prefix == "fixture_center_") {
            fixture.center();
            fixture.show("x_pos");
            fixture.show("y_pos");
            profile_.schedule_preview_refresh();
        } else {
            fixture.blackout();
        }
        return;
    }
    // Calling an empty std::function would throw, so an unset hook is reported in the status
    // instead.
    const auto hook = [this](const std::function<void()>& fn, std::string_view what) {
        if (fn) {
            fn();
        } else {
            missing_hook(what);
        }
    };
    if (name == "static_all") return looks_.cue_static();
    if (name == "test_card") return looks_.cue_basic2_test_card();
    if (name == "blue_test") return looks_.cue_blue();
    if (name == "cross_color") return looks_.cue_cross();
    if (name == "slow_orbit") return looks_.cue_orbit();
    if (name == "mirror_split") return looks_.cue_mirror();
    if (name == "landmark_fx") return looks_.cue_landmark();
    if (name == "random_fx") return looks_.cue_random();
    if (name == "random_main_style_motion") return looks_.cue_random_main_style_motion();
    if (name == "toggle_random_sound") return looks_.toggle_randomize_effect_sound();
    if (name == "tap_bpm" || name == "tap_effect_bpm" || name == "tap_playlist_bpm") return tempo_.tap_bpm();
    if (name == "zero_motion") return hook(target_hooks.zero_motion, "Zero motion");
    if (name == "panic") return output_.panic();
    if (name == "toggle_arm") return output_.toggle_arm();
    if (name == "send_once") return output_.send_once();
    if (name == "start_output") return output_.start_output();
    if (name == "stop_output") return output_.stop_output();
    if (name == "playlist_start") return hook(target_hooks.playlist_start, "The cue playlist");
    if (name == "playlist_stop") return hook(target_hooks.playlist_stop, "The cue playlist");
    if (name == "save_scene") {
        persistence_.save_main_config(false);
        return;
    }
    if (name == "load_scene") {
        persistence_.load_main_config(false);
        return;
    }
    if (name == "add_current_to_cues") return hook(target_hooks.add_current_cue, "Adding cues");
}

// Outside a pass the write goes straight through with the caller's send flag. Inside one, between
// begin_midi_pass and end_midi_pass, the fixture is told not to send and the request is only
// noted, so forty writes within half a millisecond share a single frame.
void MidiControl::write_fixture_channel(FixtureModel& fixture, std::string_view key, int value, bool send) {
    if (!in_pass_) {
        fixture.set(key, value, send);
        return;
    }
    fixture.set(key, value, false);
    // A write with send false asks for no frame, but must not cancel one that an earlier write
    // asked for.
    pass_frame_pending_ = pass_frame_pending_ || send;
    // A long pass still lets a frame out every millisecond.
    const double now = scheduler_.monotonic_ms();
    if (pass_frame_pending_ && now - pass_frame_ms_ >= 1.0) {
        pass_frame_pending_ = false;
        pass_frame_ms_ = now;
        output_.send_live();
    }
}

// Must be paired with end_midi_pass, which sends what the pass held back. The state is a plain
// flag, so passes do not nest. Starting the clock here means the first frame inside the pass waits
// at least a millisecond.
void MidiControl::begin_midi_pass() {
    in_pass_ = true;
    pass_frame_pending_ = false;
    pass_frame_ms_ = scheduler_.monotonic_ms();
}

// The flag is cleared first, so that whatever is written or queued from here on takes the direct
// route and does not wait for a pass that has ended. The final frame carries the writes made since
// the last one.
void MidiControl::end_midi_pass() {
    in_pass_ = false;
    flush_knob_feedback();
    if (pass_frame_pending_) {
        pass_frame_pending_ = false;
        output_.send_live();
    }
}

}  // namespace orvane
