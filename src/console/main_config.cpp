#include "console/main_config.h"

#include <locale.h>

#include <cctype>
#include <climits>
#include <cmath>
#include <cwctype>
#include <stdexcept>

#include "console/app.h"
#include "console/main_config_table.h"
#include "core/value_functions.h"
#include "midi/midi_config_file.h"
#include "persistence/json_io.h"
#include "persistence/window_geometry.h"
#include "playlist/effect_auto_config.h"

namespace orvane {
namespace {

// The five effect gates, in the order the file lists them.
constexpr std::string_view GATE_KEYS[] = {"color_flow", "gradient", "scale", "strobe", "wave_x"};
constexpr std::string_view PLAYLIST_MODES[] = {"ms", "bpm", "sound"};

struct FlagMember {
    const char* key;
    Observable<bool> FixtureModel::*flag;
};
constexpr FlagMember LINK_CHANNELS[] = {{"master", &FixtureModel::link_master},
                                        {"random", &FixtureModel::link_random},
                                        {"size", &FixtureModel::link_size},
                                        {"scale", &FixtureModel::link_scale},
                                        {"x_pos", &FixtureModel::link_x_pos},
                                        {"y_pos", &FixtureModel::link_y_pos},
                                        {"rot_center", &FixtureModel::link_rot_center},
                                        {"rot_x", &FixtureModel::link_rot_x},
                                        {"rot_y", &FixtureModel::link_rot_y},
                                        {"ilda_offset", &FixtureModel::link_ilda_offset}};
constexpr FlagMember LOCKS[] = {{"x", &FixtureModel::lock_x},          {"y", &FixtureModel::lock_y},
                                {"size", &FixtureModel::lock_size},    {"rot_center", &FixtureModel::lock_rotate},
                                {"rot_x", &FixtureModel::lock_rot_x},  {"rot_y", &FixtureModel::lock_rot_y},
                                {"master", &FixtureModel::lock_master}};

bool is_20ch(std::string_view mode) {
    return mode.find("20") != std::string_view::npos;
}

// Letters and digits of every script count, as the profile names may be in any language.
class Loader {
public:
    Loader(App& app, const Json& data) : app_(app), data_(data) {}

    void run() {
        load_profile();
        load_output();
        load_cue_settings();
        load_sound_random();
        load_tempo();
        load_effect_settings();
        // A missing record counts as an empty one and so forgets the pop-outs' places.
        const Json* geometry = member("window_geometry");
        apply_window_geometry_from_config(app_.persistence, geometry ? *geometry : Json::object());
        load_starts();
        load_midi();
        load_playlist_and_audio();
        if (const Json* autos = member("effect_trigger_auto")) {
            app_.triggers.effect_trigger_auto.load_effect_auto_snapshot(*autos);
        }
        load_playlist_entries();
        if (const Json* file = member("preview_playlist_file")) app_.playlist.preview_playlist_file.set(text_of(*file));
        for_each_fixture("fixture_enabled", [](FixtureModel& f, const Json& v) { f.enabled.set(truth(v)); });
        load_links();
        load_flags("fixture_link_channels", LINK_CHANNELS);
        load_flags("fixture_locks", LOCKS);
        load_positions();
        load_values();
        load_gates();
        for_each_fixture_object("fixture_ilda_calibration", [](FixtureModel& f, const Json& v) {
            if (const auto it = v.find("enabled"); it != v.end()) f.ilda_calibration_enabled.set(truth(*it));
            if (const auto it = v.find("x_offset"); it != v.end()) f.ilda_x_offset.set(clamp(*it, -127, 127));
            if (const auto it = v.find("y_offset"); it != v.end()) f.ilda_y_offset.set(clamp(*it, -127, 127));
        });
        app_.profile.update_patch();
        app_.profile.refresh_previews();
    }

private:
    const Json* member(const char* key) const {
        const auto it = data_.find(key);
        return it == data_.end() ? nullptr : &*it;
    }

    void load_bool(Observable<bool>& field, const char* key) {
        if (const Json* v = member(key)) field.set(truth(*v));
    }
    void load_real(Observable<double>& field, const char* key, double low, double high) {
        if (const Json* v = member(key)) field.set(clamp_real_or(*v, low, high, field.get()));
    }
    void load_integer(Observable<int>& field, const char* key, int low, int high) {
        if (const Json* v = member(key)) field.set(clamp_integer_or(*v, low, high, field.get()));
    }
    // A setting the console cannot run without a valid number for: the load stops.
    void load_required_integer(Observable<int>& field, const char* key) {
        const Json* v = member(key);
        if (!v) return;
        const double real = real_or(*v, std::nan(""));
        if (std::isnan(real)) throw std::runtime_error("Invalid " + std::string(key) + " value: " + v->dump());
        field.set(clamp_integer_or(*v, INT_MIN, INT_MAX, 0));
    }

    void load_profile() {
        const Json* mode = member("mode");
        const bool twenty = mode ? is_20ch(text_of(*mode)) : is_20ch(app_.profile.current_mode_name());
        app_.profile.load_mode(twenty ? "20CH" : "16CH");
    }

    void load_output() {
        if (const Json* ip = member("target_ip")) app_.output.target_ip.set(text_of(*ip));
        load_required_integer(app_.output.universe, "universe");
        load_required_integer(app_.output.fps, "fps");
        if (const Json* grand = member("grand")) app_.output.grand.set(clamp(*grand, 0, 255));
    }

    void load_cue_settings() {
        CueLibrary& cues = app_.cues;
        load_bool(cues.cue_respect_locks, "cue_respect_locks");
        load_bool(cues.show_cue_builder_tab, "show_cue_builder_tab");  // the window follows it at once
        load_bool(cues.auto_name_cue, "auto_name_cue");
        load_bool(cues.clone_copy_cue_data, "clone_copy_cue_data");
        load_bool(app_.persistence.save_on_close, "save_on_close");
        if (const Json* v = member("session_cues_file_path")) {
            const std::string path = trimmed_text(text_of(*v));
            if (!path.empty()) cues.session_cues_file_path.set(path);
        }
    }

    void load_sound_random() {
        Looks& looks = app_.looks;
        load_bool(looks.randomize_effect, "randomize_effect");
        load_bool(looks.randomize_effect_speed, "randomize_effect_speed");
        load_bool(looks.randomize_strobe, "randomize_strobe");
        load_bool(looks.randomize_color, "randomize_color");
        load_bool(looks.randomize_color_flow, "randomize_color_flow");
        load_bool(looks.randomize_gradient, "randomize_gradient");
        load_bool(looks.randomize_wave, "randomize_wave");
        load_bool(looks.randomize_auto_scale, "randomize_auto_scale");
        load_bool(looks.randomize_rotate, "randomize_rotate");
        SoundTriggers& sound = app_.sound;
        load_bool(sound.randomize_effect_sound, "randomize_effect_sound");
        load_real(sound.random_sound_peak_threshold, "random_sound_peak_threshold", 0.01, 1.0);
        if (const Json* v = member("random_sound_peak_band")) {
            sound.random_sound_peak_band.set(effect_auto_band(text_of(*v)));
        }
        load_real(sound.random_sound_peak_cooldown_s, "random_sound_peak_cooldown_s", 0.05, 5.0);
        load_real(sound.random_sound_peak_release_s, "random_sound_peak_release_s", 0.03, 7.0);
    }

    void load_tempo() {
        for (const char* key : {"global_bpm", "effect_bpm", "preview_playlist_bpm"}) {
            if (const Json* v = member(key)) {
                app_.tempo.set_global_bpm(*v);
                return;
            }
        }
        app_.tempo.set_global_bpm(app_.tempo.global_bpm.get());
    }

    void load_effect_settings() {
        load_real(app_.triggers.effect_trigger_beats, "effect_trigger_beats", 0.25, 16.0);
        load_bool(app_.triggers.effect_trigger_sync, "effect_trigger_sync");
        load_bool(app_.triggers.effect_peak_to_speed, "effect_peak_to_speed");
        load_bool(app_.output.live_var, "live_send");
        if (const Json* v = member("mouse_wheel_step")) app_.profile.mouse_wheel_step.set(clamp(*v, 1, 20));
        load_bool(app_.profile.scale_speed_zone_enabled, "scale_speed_zone_enabled");
    }

    void load_starts() {
        const Json* starts = member("starts");
        if (!starts) return;
        if (!starts->is_array()) throw std::runtime_error("Invalid starts value: " + starts->dump());
        for (std::size_t i = 0; i < starts->size() && i < FIXTURE_COUNT; ++i) {
            app_.profile.start_vars[i]->set(clamp_addr((*starts)[i]));
        }
    }

    void load_midi() {
        MidiControl& midi = app_.midi;
        if (const Json* v = member("midi_input_name")) midi.midi_input_name.set(text_of(*v));
        if (const Json* v = member("midi_output_name")) midi.midi_output_name.set(text_of(*v));
        if (const Json* v = member("midi_config_name")) midi.midi_config_name.set(text_of(*v));
        midi.midi_config_file.set(midi_config_file_for_name(midi.midi_config_name.get()));
        load_bool(midi.apc40_alternate_mode, "apc40_alternate_mode");
    }

    void load_playlist_and_audio() {
        Playlist& playlist = app_.playlist;
        if (const Json* v = member("preview_playlist_name")) {
            const std::string name = text_of(*v);
            playlist.preview_playlist_name.set(name.empty() ? "Default Playlist" : name);
        }
        if (const Json* v = member("preview_playlist_mode")) {
            const std::string mode = lower_text(trimmed_text(text_of(*v)));
            playlist.preview_playlist_mode.set(key_in(PLAYLIST_MODES, mode) ? mode : "ms");
        }
        load_real(playlist.preview_playlist_peak_threshold, "preview_playlist_peak_threshold", 0.01, 1.0);
        load_integer(playlist.preview_playlist_peak_cooldown_ms, "preview_playlist_peak_cooldown_ms", 50, 5000);
        load_integer(playlist.preview_playlist_peak_smooth_ms, "preview_playlist_peak_smooth_ms", 10, 5000);
        load_integer(playlist.preview_playlist_peak_poll_ms, "preview_playlist_peak_poll_ms", 10, 250);
        AudioMonitor& audio = app_.audio;
        if (const Json* v = member("preview_playlist_audio_input")) {
            const std::string input = text_of(*v);
            audio.preview_playlist_audio_input.set(input.empty() ? "Default" : input);
        }
        load_real(audio.master_audio_gain, "master_audio_gain", -1.0, 3.0);
        load_real(audio.preview_playlist_audio_gain, "preview_playlist_audio_gain", 0.1, 20.0);
        load_integer(audio.preview_playlist_audio_attack_ms, "preview_playlist_audio_attack_ms", 1, 2000);
        load_integer(audio.preview_playlist_audio_release_ms, "preview_playlist_audio_release_ms", 1, 10000);
        load_real(audio.preview_playlist_audio_hysteresis, "preview_playlist_audio_hysteresis", 0.0, 0.5);
        load_real(audio.preview_playlist_audio_curve, "preview_playlist_audio_curve", 0.6, 3.0);
        load_integer(audio.preview_playlist_audio_low_mid_hz, "preview_playlist_audio_low_mid_hz", 40, 4000);
        load_integer(audio.preview_playlist_audio_mid_high_hz, "preview_playlist_audio_mid_high_hz", 120, 12000);
    }

    void load_playlist_entries() {
        const Json* entries = member("preview_playlist_entries");
        if (!entries) return;
        Json cleaned = Json::array();
        if (entries->is_array()) {
            for (const Json& entry : *entries) {
                if (!entry.is_object()) continue;
                const auto cue = entry.find("cue");
                const std::string name = cue == entry.end() ? "" : trimmed_text(text_of(*cue));
                if (name.empty()) continue;
                const auto ms = entry.find("ms");
                const auto beats = entry.find("beats");
                cleaned.push_back(Json{{"cue", name},
                                       {"ms", ms == entry.end() ? 1500 : clamp_integer_or(*ms, 100, INT_MAX, 1500)},
                                       {"beats", beats == entry.end() ? 1.0 : clamp_real_or(*beats, 0.25, 64.0, 1.0)}});
            }
        }
        app_.playlist.preview_playlist_entries = std::move(cleaned);
    }

    template <class Fn>
    void for_each_fixture(const char* key, Fn&& fn) {
        const Json* list = member(key);
        if (!list || !list->is_array()) return;
        for (std::size_t i = 0; i < list->size() && i < FIXTURE_COUNT; ++i) fn(app_.fixtures[i], (*list)[i]);
    }

    template <class Fn>
    void for_each_fixture_object(const char* key, Fn&& fn) {
        for_each_fixture(key, [&](FixtureModel& fixture, const Json& value) {
            if (value.is_object()) fn(fixture, value);
        });
    }

    void load_links() {
        for (FixtureModel& fixture : app_.fixtures) {
            fixture.link_enabled.set(false);
            fixture.link_source.set(-1);
        }
        for_each_fixture_object("fixture_links", [&](FixtureModel& fixture, const Json& link) {
            const auto enabled = link.find("enabled");
            const auto source = link.find("source");
            long long index = -1;
            if (source != link.end()) {
                const double real = real_or(*source, std::nan(""));
                if (std::isnan(real)) return;  // an entry that cannot be read is skipped
                index = integer_or(*source, -1);
            }
            if (enabled == link.end() || !truth(*enabled) || index < 0 || index >= FIXTURE_COUNT) return;
            if (!app_.links.can_link_fixture(fixture.index, static_cast<int>(index)).allowed) return;
            fixture.link_source.set(static_cast<int>(index));
            fixture.link_enabled.set(true);
        });
    }

    template <std::size_t N>
    void load_flags(const char* key, const FlagMember (&flags)[N]) {
        for_each_fixture_object(key, [&](FixtureModel& fixture, const Json& object) {
            for (const FlagMember& flag : flags) {
                if (const auto it = object.find(flag.key); it != object.end()) (fixture.*flag.flag).set(truth(*it));
            }
        });
    }

    void load_positions() {
        for_each_fixture_object("fixture_position_settings", [&](FixtureModel& fixture, const Json& positions) {
            // The file holds every fixture's own values: a follower must not take its
            // source's while the fixtures are filled one after the other.
            const bool saved = fixture.suppress_link_propagation;
            fixture.suppress_link_propagation = true;
            try {
                for (const auto& [key, value] : positions.items()) {
                    if (fixture.has(key)) fixture.set(key, clamp(value), false, false);
                }
            } catch (...) {
                fixture.suppress_link_propagation = saved;
                throw;
            }
            fixture.suppress_link_propagation = saved;
        });
    }

    void load_values() {
        for_each_fixture_object("fixture_values", [&](FixtureModel& fixture, const Json& values) {
            Json kept = Json::object();
            for (const auto& [key, value] : values.items()) {
                if (fixture.has(key)) kept[key] = clamp(value);
            }
            if (kept.empty()) return;
            fixture.apply(kept, {.send = false,
                                 .respect_locks = false,
                                 .suppress_propagation = true,
                                 .refresh_ui = false,
                                 .ui_feedback = false});
            for (const auto& [key, value] : kept.items()) {
                try {
                    fixture.shown.emit(key);
                } catch (...) {  // one control that fails to redraw keeps the others
                }
            }
        });
    }

    void load_gates() {
        for (int i = 0; i < FIXTURE_COUNT; ++i) {
            for (std::string_view key : GATE_KEYS) app_.profile.set_effect_output_enabled(i, key, false, false, false);
        }
        for_each_fixture_object("fixture_effect_output_enabled", [&](FixtureModel& fixture, const Json& gates) {
            for (std::string_view key : GATE_KEYS) {
                if (const auto it = gates.find(key); it != gates.end())
                    app_.profile.set_effect_output_enabled(fixture.index, key, truth(*it), false, false);
            }
        });
    }

    App& app_;
    const Json& data_;
};

// The member's value as the file holds it.
Json saved_value(App& app, const MainConfigMember& member) {
    switch (member.rule) {
        case Rule::truth:
            return member.flag(app).get();
        case Rule::integer:
        case Rule::level:
        case Rule::required_integer:
            return member.integer(app).get();
        case Rule::real:
            return member.real(app).get();
        case Rule::text:
            return member.text(app).get();
        case Rule::custom:
            break;
    }
    return member.save(app);
}

}  // namespace

Json main_config_payload(App& app) {
    Json out = Json::object();
    for (const MainConfigMember& member : main_config_members()) out[member.key] = saved_value(app, member);
    return out;
}

std::string apply_main_config(App& app, const Json& data) {
    if (!data.is_object()) return "The main config must be a JSON object, not " + std::string(data.type_name()) + ".";
    try {
        Loader(app, data).run();
        return "";
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "Unknown error while loading the main config.";
    }
}

}  // namespace orvane
