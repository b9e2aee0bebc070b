/*
 * Describes each member of the main configuration as one table row: its key, the load step that
 * applies it, the rule for reading it, and an accessor into the App or functions of its own. Plain
 * settings need no more than a row, while the functions ahead of the table serve members whose
 * reading or writing takes more. Row order is the order of writing; the load step comes first on
 * reading, and row order counts only within a step. The functions keep no state, since what they
 * read and write belongs to the App passed in. A loader gets a null pointer when its key is
 * missing: some then leave the setting alone, others reset it.
 */
#include "console/main_config_table.h"

#include <climits>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "console/app.h"
#include "core/guarded.h"
#include "core/value_functions.h"
#include "cues/playlist_entries.h"
#include "midi/midi_config_file.h"
#include "persistence/file_scope.h"
#include "persistence/json_io.h"
#include "persistence/window_geometry.h"
#include "playlist/effect_auto_config.h"

namespace orvane {
namespace {

using enum LoadStep;
using Member = MainConfigMember;

// The five effect gates, in the order the file lists them.
constexpr std::string_view GATE_KEYS[] = {"color_flow", "gradient", "scale", "strobe", "wave_x"};
// Saving writes these keys only, but load_positions takes any key the fixture has, so adding one
// here needs no change to the loader.
constexpr std::string_view POSITION_KEYS[] = {"x_pos", "y_pos", "size", "rot_center", "rot_x", "rot_y"};

// Pairs a key in the file with a pointer to a FixtureModel member, so that one save and one load
// template serve any set of flags on any fixture.
struct FlagMember {
    const char* key;
    Observable<bool> FixtureModel::*flag;
};
// The file keeps one object per fixture with these keys, apart from the link itself, which
// save_links writes.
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
// The keys are not always the members' names ("rot_center" is lock_rotate), nor those of the link
// channels ("x" here, "x_pos" there). Renaming a key makes load_flags pass over that flag in files
// already saved.
constexpr FlagMember LOCKS[] = {{"x", &FixtureModel::lock_x},          {"y", &FixtureModel::lock_y},
                                {"size", &FixtureModel::lock_size},    {"rot_center", &FixtureModel::lock_rotate},
                                {"rot_x", &FixtureModel::lock_rot_x},  {"rot_y", &FixtureModel::lock_rot_y},
                                {"master", &FixtureModel::lock_master}};

// Row makers, one per rule.
constexpr Member flag(const char* key, LoadStep step, Member::Flag field) {
    return {.key = key, .step = step, .rule = Rule::truth, .flag = field};
}
// A number outside the bounds is limited and one that cannot be read keeps the setting: 20000 for
// arm_ramp_ms becomes 10000.
constexpr Member integer(const char* key, LoadStep step, Member::Integer field, int low, int high) {
    return {.key = key,
            .step = step,
            .rule = Rule::integer,
            .integer = field,
            .low = static_cast<double>(low),
            .high = static_cast<double>(high)};
}
// Unlike the integer rule, the loader does not offer the value held as a fallback; it limits
// whatever the file has. A mouse_wheel_step of 50 becomes 20.
constexpr Member level(const char* key, LoadStep step, Member::Integer field, int low, int high) {
    return {.key = key,
            .step = step,
            .rule = Rule::level,
            .integer = field,
            .low = static_cast<double>(low),
            .high = static_cast<double>(high)};
}
// With low < high, a number outside them stops the load rather than being wrapped later.
constexpr Member required_integer(const char* key, LoadStep step, Member::Integer field, int low = 0, int high = 0) {
    // The bounds left at 0 and 0 switch the range test off, since the loader tests only when low
    // is below high. A value that is not a number still stops the load.
    return {.key = key,
            .step = step,
            .rule = Rule::required_integer,
            .integer = field,
            .low = static_cast<double>(low),
            .high = static_cast<double>(high)};
}
// The bounds limit what the file gives: 0 for random_sound_peak_threshold becomes 0.01. A number
// that cannot be read leaves the setting as it is.
constexpr Member real(const char* key, LoadStep step, Member::Real field, double low, double high) {
    return {.key = key, .step = step, .rule = Rule::real, .real = field, .low = low, .high = high};
}
// The fallback replaces an empty text, not a missing member: "" for preview_playlist_name loads as
// "Default Playlist", while a file without the key leaves the name alone.
constexpr Member text(const char* key, LoadStep step, Member::Text field, const char* fallback = "") {
    return {.key = key, .step = step, .rule = Rule::text, .text = field, .fallback = fallback};
}
// Both functions must be captureless, as they are stored in a constexpr table. The loader is
// called even when the key is missing.
constexpr Member custom(const char* key, LoadStep step, Member::Save save, Member::Load load) {
    return {.key = key, .step = step, .rule = Rule::custom, .save = save, .load = load};
}
// The step none is not in the load order and no loader is given, so the row itself is never read
// back. Another row's loader may still look the key up, as load_bpm does with "effect_bpm".
constexpr Member written_only(const char* key, Member::Save save) {
    return {.key = key, .step = none, .rule = Rule::custom, .save = save};
}

// The members with a rule of their own.

Json save_mode(App& app) {
    return app.profile.current_mode_name();
}
// Any text that holds "20" is the 20-channel profile; without a member the profile in
// force is put in force again.
void load_mode(App& app, const Json* mode, const Json&) {
    // The file's text is first reduced to a profile and then turned back into text, so the profile
    // gates get a name made by profile_mode_text and not the file's own spelling. This step is the
    // first of the load, so the members after it are applied under the profile chosen here.
    const ProfileMode wanted = mode ? parse_profile_mode(text_of(*mode)) : app.profile.current_mode();
    app.profile.load_mode(profile_mode_text(wanted));
}

Json save_grand(App& app) {
    return app.output.grand().get();
}
// No number reads as 0.
void load_grand(App& app, const Json* value, const Json&) {
    // Limited to the range of one channel byte: 300 becomes 255. A missing member leaves the grand
    // as it is.
    if (value) app.output.restore_grand(clamp(*value, 0, 255));
}

// A path the file names, when it may be used; otherwise it is named on the status line
// and in the log, and the setting held stays.
std::optional<std::string> usable_named_path(App& app, const std::string& path, const std::string& what) {
    std::string why;
    // The reason is read only when the path is refused. Callers must store the returned path, not
    // the text they passed in.
    auto usable = path_named_in_file(path, what, &why);
    if (!usable) {
        // A refused path throws nothing, so the members after it are still applied and the load
        // can end in success.
        app.status.set(why);
        log_failure("Loading the main config", why);
    }
    return usable;
}

Json save_session_cues_path(App& app) {
    return app.cues.session_cues_file_path.get();
}
// An empty path would leave the session without a cue file: the one held stays. The
// library is not reloaded and keeps writing to its own file until the operator loads,
// saves or creates one, so the file named here is read at the next start, never
// overwritten by the library held now.
void load_session_cues_path(App& app, const Json* value, const Json&) {
    if (!value) return;
    // Trimming comes before the empty test, so a path made of blanks counts as empty and is
    // ignored.
    const std::string path = trimmed_text(text_of(*value));
    if (path.empty()) return;
    if (const auto usable = usable_named_path(app, path, "cue file")) app.cues.session_cues_file_path.set(*usable);
}

// Only a dialog's starting point, yet named like every path a file brings.
void load_playlist_file(App& app, const Json* value, const Json&) {
    if (!value) return;
    const std::string path = text_of(*value);
    // Here an empty path is a setting like any other and clears the one held, unlike the cue
    // file's, which is ignored.
    if (path.empty()) {
        app.playlist.preview_playlist_file.set("");
        return;
    }
    if (const auto usable = usable_named_path(app, path, "playlist file"))
        app.playlist.preview_playlist_file.set(*usable);
}

Json save_peak_band(App& app) {
    return app.sound.random_sound_peak_band.get();
}
void load_peak_band(App& app, const Json* value, const Json&) {
    if (value) app.sound.random_sound_peak_band.set(effect_auto_band(text_of(*value)));
}

// One tempo under three names; the first one present wins.
Json save_bpm(App& app) {
    return app.tempo.global_bpm.get();
}
void load_bpm(App& app, const Json*, const Json& file) {
    // The value passed in covers the row's own key only, so it is left unused and the file is
    // searched instead. With "effect_bpm" at 128 and "preview_playlist_bpm" at 100 and no
    // "global_bpm", the tempo becomes 128.
    for (const char* key : {"global_bpm", "effect_bpm", "preview_playlist_bpm"}) {
        if (const auto it = file.find(key); it != file.end()) {
            // The raw JSON value goes to the tempo, so what counts as a usable number is decided
            // there and not by a rule of this table.
            app.tempo.set_global_bpm(*it);
            return;
        }
    }
    // With none of the three keys, the tempo held is set again, so the step ends in a call to
    // set_global_bpm either way.
    app.tempo.set_global_bpm(app.tempo.global_bpm.get());
}

Json save_effect_highlights(App&) {
    // A constant: no setting stands behind it, and its row is not read back.
    return true;
}

Json save_window_geometry(App& app) {
    return window_geometry_payload(app.persistence);
}
// A missing record counts as an empty one and so forgets the pop-outs' places.
void load_window_geometry(App& app, const Json* geometry, const Json&) {
    apply_window_geometry_from_config(app.persistence, geometry ? *geometry : Json::object());
}

Json save_current_path(App& app) {
    return app.persistence.current_main_config_path;
}

// Makes an array with one entry per fixture, in fixture order. The loaders match entries by
// position, so get must return something for each fixture, even if it is an empty object.
template <class Get>
Json per_fixture(App& app, Get&& get) {
    Json out = Json::array();
    for (FixtureModel& fixture : app.fixtures) out.push_back(get(fixture));
    return out;
}

// A missing member, or one that is not an array, is passed over without an error. Extra entries
// are ignored, and a short list leaves the rest alone: with two entries, fixtures 0 and 1 are
// filled and fn is not called for the others.
template <class Fn>
void for_each_fixture(App& app, const Json* list, Fn&& fn) {
    if (!list || !list->is_array()) return;
    for (std::size_t i = 0; i < list->size() && i < FIXTURE_COUNT; ++i) fn(app.fixtures[i], (*list)[i]);
}

// An entry that is not an object, such as null, skips its fixture but keeps its place, so the
// entries after it still reach the right ones.
template <class Fn>
void for_each_fixture_object(App& app, const Json* list, Fn&& fn) {
    for_each_fixture(app, list, [&](FixtureModel& fixture, const Json& value) {
        if (value.is_object()) fn(fixture, value);
    });
}

// Reads the address from the fixture, while load_starts writes it through the profile's
// start_vars; the two must stay in step for a saved file to load back the same.
Json save_starts(App& app) {
    return per_fixture(app, [](FixtureModel& f) { return f.start(); });
}
void load_starts(App& app, const Json* starts, const Json&) {
    if (!starts) return;
    // Stricter than the other fixture lists, which for_each_fixture passes over when they are not
    // arrays: here the load stops, and members of later steps, such as MIDI, the playlist and the
    // fixtures, are not applied.
    if (!starts->is_array()) throw std::runtime_error("Invalid starts value: " + starts->dump());
    // A list shorter than the number of fixtures leaves the remaining addresses as they are.
    for (std::size_t i = 0; i < starts->size() && i < FIXTURE_COUNT; ++i) {
        app.profile.start_vars[i]->set(clamp_addr((*starts)[i]));
    }
}

Json save_midi_config_name(App& app) {
    return app.midi.midi_config_name.get();
}
// The file the name stands for follows the name, read or not.
void load_midi_config_name(App& app, const Json* value, const Json&) {
    MidiControl& midi = app.midi;
    // The comparison below is on the file, not the name, so a new name that leads to the same file
    // does not make the MIDI side switch profiles.
    const std::string before = midi.midi_config_file.get();
    if (value) midi.midi_config_name.set(text_of(*value));
    midi.midi_config_file.set(midi_config_file_for_name(midi.midi_config_name.get()));
    // Otherwise the next learn would write this profile's mappings into the other's file.
    if (midi.midi_config_file.get() != before) midi.follow_main_config_profile();
}

Json save_playlist_mode(App& app) {
    return playlist_mode_text(app.playlist.preview_playlist_mode.get());
}
void load_playlist_mode(App& app, const Json* value, const Json&) {
    if (!value) return;
    // A text that names no known mode gives ms, not the mode held. Only a missing member keeps
    // that.
    app.playlist.preview_playlist_mode.set(parse_playlist_mode(text_of(*value)).value_or(PlaylistMode::ms));
}

Json save_effect_auto(App& app) {
    return app.triggers.effect_trigger_auto.effect_auto_snapshot();
}
void load_effect_auto(App& app, const Json* autos, const Json&) {
    if (autos) app.triggers.effect_trigger_auto.load_effect_auto_snapshot(*autos);
}

Json save_playlist_entries(App& app) {
    return app.playlist.preview_playlist_entries;
}
// Entries without a cue name are dropped; the others get their timing limited.
void load_playlist_entries(App& app, const Json* entries, const Json&) {
    if (entries) app.playlist.set_entries(clean_preview_playlist_entries(*entries));
}

Json save_fixture_enabled(App& app) {
    return per_fixture(app, [](FixtureModel& f) { return f.enabled.get(); });
}
void load_fixture_enabled(App& app, const Json* list, const Json&) {
    // The entries are plain values and not objects, so this uses for_each_fixture directly; the
    // object variant would skip them all.
    for_each_fixture(app, list, [](FixtureModel& f, const Json& v) { f.enabled.set(truth(v)); });
}

Json save_links(App& app) {
    return per_fixture(app, [](FixtureModel& f) {
        // A source of -1 means none. It is written as it is and turned away by the index test when
        // loaded.
        return Json{{"enabled", f.link_enabled.get()}, {"source", f.link_source.get()}};
    });
}
// Every link the file does not hold, or that is not allowed, is off.
void load_links(App& app, const Json* list, const Json&) {
    // All links are cleared before any entry is read, and even when the member is missing.
    // can_link_fixture is thus never asked while links from the earlier state remain; each entry
    // is judged beside those already accepted from this file.
    for (FixtureModel& fixture : app.fixtures) {
        fixture.link_enabled.set(false);
        fixture.link_source.set(-1);
    }
    for_each_fixture_object(app, list, [&](FixtureModel& fixture, const Json& link) {
        const auto enabled = link.find("enabled");
        const auto source = link.find("source");
        // Stays at -1 when the entry has no source, which the range test below refuses.
        long long index = -1;
        if (source != link.end()) {
            const double real = real_or(*source, std::nan(""));
            if (std::isnan(real)) return;  // an entry that cannot be read is skipped
            index = integer_or(*source, -1);
        }
        // The range is tested on the wide integer, before the casts to int: 4294967296 would
        // otherwise be cut to 0 and link to the first fixture.
        if (enabled == link.end() || !truth(*enabled) || index < 0 || index >= FIXTURE_COUNT) return;
        // Entries are taken in fixture order, so when two of them cannot stand together, the one
        // for the lower fixture is set first and the later one is refused.
        if (!app.links.can_link_fixture(fixture.index, static_cast<int>(index)).allowed) return;
        // The source goes in before the link is switched on, so that anything reacting to
        // link_enabled finds the new source and not -1.
        fixture.link_source.set(static_cast<int>(index));
        fixture.link_enabled.set(true);
    });
}

// Taking the array by reference lets N be deduced, so a row added to LINK_CHANNELS or LOCKS is
// saved and loaded without further changes.
template <std::size_t N>
Json save_flags(App& app, const FlagMember (&flags)[N]) {
    return per_fixture(app, [&](FixtureModel& fixture) {
        Json out = Json::object();
        for (const FlagMember& flag : flags) out[flag.key] = (fixture.*flag.flag).get();
        return out;
    });
}
template <std::size_t N>
void load_flags(App& app, const Json* list, const FlagMember (&flags)[N]) {
    for_each_fixture_object(app, list, [&](FixtureModel& fixture, const Json& object) {
        for (const FlagMember& flag : flags) {
            // A flag the object does not name keeps its value. Links and effect gates differ: they
            // are switched off first and then set from the file.
            if (const auto it = object.find(flag.key); it != object.end()) (fixture.*flag.flag).set(truth(*it));
        }
    });
}

Json save_link_channels(App& app) {
    return save_flags(app, LINK_CHANNELS);
}
void load_link_channels(App& app, const Json* list, const Json&) {
    load_flags(app, list, LINK_CHANNELS);
}
Json save_locks(App& app) {
    return save_flags(app, LOCKS);
}
void load_locks(App& app, const Json* list, const Json&) {
    load_flags(app, list, LOCKS);
}

// Written from the fixture's current values, so these keys repeat what save_values may also hold.
// On loading, the positions come first and the values row, later in the same step, has the last
// word on a shared key.
Json save_positions(App& app) {
    return per_fixture(app, [](FixtureModel& f) {
        Json positions = Json::object();
        for (std::string_view key : POSITION_KEYS) positions[std::string(key)] = f.get(key);
        return positions;
    });
}
void load_positions(App& app, const Json* list, const Json&) {
    for_each_fixture_object(app, list, [&](FixtureModel& fixture, const Json& positions) {
        // The file holds every fixture's own values: a follower must not take its
        // source's while the fixtures are filled one after the other.
        const bool saved = fixture.suppress_link_propagation;
        fixture.suppress_link_propagation = true;
        try {
            for (const auto& [key, value] : positions.items()) {
                // Keys the fixture does not have are skipped, so an entry unknown to it does not
                // stop the load.
                if (fixture.has(key)) fixture.set(key, clamp(value), false, false);
            }
        } catch (...) {
            // Without this the fixture would stay cut off from link propagation after a failed
            // load, since the error ends the whole load and nothing else puts the flag back.
            fixture.suppress_link_propagation = saved;
            throw;
        }
        // Put back to what it was and not simply to false, in case propagation was already
        // suppressed when the load began.
        fixture.suppress_link_propagation = saved;
    });
}

Json save_values(App& app) {
    return per_fixture(app, [](FixtureModel& f) { return f.values_by_key(); });
}
void load_values(App& app, const Json* list, const Json&) {
    for_each_fixture_object(app, list, [&](FixtureModel& fixture, const Json& values) {
        // Collects the usable values first, so that the fixture gets them in one call and not key
        // by key. Unknown keys are dropped and numbers limited on the way.
        Json kept = Json::object();
        for (const auto& [key, value] : values.items()) {
            if (fixture.has(key)) kept[key] = clamp(value);
        }
        // An object without a single known key leaves the fixture untouched, with nothing to apply
        // or redraw.
        if (kept.empty()) return;
        // The locks row comes earlier in the same step, so respecting locks here would keep locked
        // channels from taking their saved values. Propagation is off because the links are loaded
        // by now too, and each fixture must end with its own values. Nothing is sent while the
        // load is still going on.
        fixture.apply(kept, {.send = false,
                             .respect_locks = false,
                             .suppress_propagation = true,
                             .refresh_ui = false,
                             .ui_feedback = false});
        // The call above leaves the screen alone, so each control is drawn here once all values
        // are in.
        for (const auto& [key, value] : kept.items()) {
            try {
                fixture.show(key);
            } catch (const std::exception& e) {  // one control that fails to redraw keeps the others
                log_failure("showing " + key, e.what());
            }
        }
    });
}

// The gates belong to the profile and not to the fixture, so they are asked for by fixture index
// and key.
Json save_gates(App& app) {
    return per_fixture(app, [&](FixtureModel& f) {
        Json gates = Json::object();
        for (std::string_view key : GATE_KEYS)
            gates[std::string(key)] = app.profile.effect_output_enabled(f.index, key);
        return gates;
    });
}
// A gate the file does not name is closed.
void load_gates(App& app, const Json* list, const Json&) {
    // Runs even when the member is missing or is not a list, and also for fixtures the list does
    // not reach. A file that holds only {"strobe": true} for the first fixture leaves that one
    // gate open and all others closed.
    for (int i = 0; i < FIXTURE_COUNT; ++i) {
        for (std::string_view key : GATE_KEYS) app.profile.set_effect_output_enabled(i, key, false, false, false);
    }
    for_each_fixture_object(app, list, [&](FixtureModel& fixture, const Json& gates) {
        // Goes by the known keys and not by those in the file, so a gate name that is not in
        // GATE_KEYS is ignored.
        for (std::string_view key : GATE_KEYS) {
            if (const auto it = gates.find(key); it != gates.end())
                app.profile.set_effect_output_enabled(fixture.index, key, truth(*it), false, false);
        }
    });
}

Json save_ilda_calibration(App& app) {
    return per_fixture(app, [](FixtureModel& f) {
        return Json{{"enabled", f.ilda_calibration_enabled.get()},
                    {"x_offset", f.ilda_x_offset.get()},
                    {"y_offset", f.ilda_y_offset.get()}};
    });
}
// Each key is optional and keeps its setting when missing, so an entry with only "x_offset"
// changes neither the switch nor the other axis.
void load_ilda_calibration(App& app, const Json* list, const Json&) {
    for_each_fixture_object(app, list, [](FixtureModel& f, const Json& v) {
        if (const auto it = v.find("enabled"); it != v.end()) f.ilda_calibration_enabled.set(truth(*it));
        // Offsets are signed and limited evenly on both sides: 200 loads as 127 and -200 as -127.
        if (const auto it = v.find("x_offset"); it != v.end()) f.ilda_x_offset.set(clamp(*it, -127, 127));
        if (const auto it = v.find("y_offset"); it != v.end()) f.ilda_y_offset.set(clamp(*it, -127, 127));
    });
}

// clang-format off
constexpr Member MEMBERS[] = {
    custom("mode", profile, save_mode, load_mode),
    text("target_ip", output, [](App& a) -> auto& { return a.output.target_ip; }),
    required_integer("universe", output, [](App& a) -> auto& { return a.output.universe; }, 0, 32767),
    required_integer("fps", output, [](App& a) -> auto& { return a.output.fps; }),
    custom("grand", output, save_grand, load_grand),
    integer("arm_ramp_ms", output, [](App& a) -> auto& { return a.output.arm_ramp_ms; }, 0, 10000),
    integer("freeze_limit_ms", output, [](App& a) -> auto& { return a.output.freeze_limit_ms; }, 500, 60000),
    flag("cue_respect_locks", cue_settings, [](App& a) -> auto& { return a.cues.cue_respect_locks; }),
    flag("cue_grand_lowers", cue_settings, [](App& a) -> auto& { return a.cues.cue_grand_lowers; }),
    // The window shows or hides the tab as soon as this is read.
    flag("show_cue_builder_tab", cue_settings, [](App& a) -> auto& { return a.cues.show_cue_builder_tab; }),
    flag("auto_name_cue", cue_settings, [](App& a) -> auto& { return a.cues.auto_name_cue; }),
    flag("clone_copy_cue_data", cue_settings, [](App& a) -> auto& { return a.cues.clone_copy_cue_data; }),
    flag("save_on_close", cue_settings, [](App& a) -> auto& { return a.persistence.save_on_close; }),
    custom("session_cues_file_path", cue_settings, save_session_cues_path, load_session_cues_path),
    integer("cue_file_limit_mib", cue_settings, [](App& a) -> auto& { return a.cues.cue_file_limit_mib; }, 1,
            CUE_FILE_LIMIT_CEILING_MIB),
    integer("cue_file_depth_limit", cue_settings, [](App& a) -> auto& { return a.cues.cue_file_depth_limit; }, 16,
            CUE_FILE_DEPTH_CEILING),
    flag("randomize_effect", sound_random, [](App& a) -> auto& { return a.looks.randomize_effect; }),
    flag("randomize_effect_speed", sound_random, [](App& a) -> auto& { return a.looks.randomize_effect_speed; }),
    flag("randomize_strobe", sound_random, [](App& a) -> auto& { return a.looks.randomize_strobe; }),
    flag("randomize_color", sound_random, [](App& a) -> auto& { return a.looks.randomize_color; }),
    flag("randomize_color_flow", sound_random, [](App& a) -> auto& { return a.looks.randomize_color_flow; }),
    flag("randomize_gradient", sound_random, [](App& a) -> auto& { return a.looks.randomize_gradient; }),
    flag("randomize_wave", sound_random, [](App& a) -> auto& { return a.looks.randomize_wave; }),
    flag("randomize_auto_scale", sound_random, [](App& a) -> auto& { return a.looks.randomize_auto_scale; }),
    flag("randomize_rotate", sound_random, [](App& a) -> auto& { return a.looks.randomize_rotate; }),
    flag("randomize_effect_sound", sound_random, [](App& a) -> auto& { return a.sound.randomize_effect_sound; }),
    real("random_sound_peak_threshold", sound_random,
         [](App& a) -> auto& { return a.sound.random_sound_peak_threshold; }, 0.01, 1.0),
    custom("random_sound_peak_band", sound_random, save_peak_band, load_peak_band),
    real("random_sound_peak_cooldown_s", sound_random,
         [](App& a) -> auto& { return a.sound.random_sound_peak_cooldown_s; }, 0.05, 5.0),
    real("random_sound_peak_release_s", sound_random,
         [](App& a) -> auto& { return a.sound.random_sound_peak_release_s; }, 0.03, 7.0),
    custom("global_bpm", tempo, save_bpm, load_bpm),
    written_only("effect_bpm", save_bpm),
    real("effect_trigger_beats", effect_settings, [](App& a) -> auto& { return a.triggers.effect_trigger_beats; },
         0.25, 16.0),
    flag("effect_trigger_sync", effect_settings, [](App& a) -> auto& { return a.triggers.effect_trigger_sync; }),
    flag("effect_peak_to_speed", effect_settings, [](App& a) -> auto& { return a.triggers.effect_peak_to_speed; }),
    flag("live_send", effect_settings, [](App& a) -> auto& { return a.output.live_var; }),
    written_only("effect_highlights", save_effect_highlights),
    level("mouse_wheel_step", effect_settings, [](App& a) -> auto& { return a.profile.mouse_wheel_step; }, 1, 20),
    flag("scale_speed_zone_enabled", effect_settings,
         [](App& a) -> auto& { return a.profile.scale_speed_zone_enabled; }),
    custom("window_geometry", window_geometry, save_window_geometry, load_window_geometry),
    written_only("current_main_config_path", save_current_path),
    custom("starts", starts, save_starts, load_starts),
    text("midi_input_name", midi, [](App& a) -> auto& { return a.midi.midi_input_name; }),
    text("midi_output_name", midi, [](App& a) -> auto& { return a.midi.midi_output_name; }),
    custom("midi_config_name", midi, save_midi_config_name, load_midi_config_name),
    flag("apc40_alternate_mode", midi, [](App& a) -> auto& { return a.midi.apc40_alternate_mode; }),
    text("preview_playlist_name", playlist_and_audio, [](App& a) -> auto& { return a.playlist.preview_playlist_name; },
         "Default Playlist"),
    custom("preview_playlist_mode", playlist_and_audio, save_playlist_mode, load_playlist_mode),
    written_only("preview_playlist_bpm", save_bpm),
    real("preview_playlist_peak_threshold", playlist_and_audio,
         [](App& a) -> auto& { return a.playlist.preview_playlist_peak_threshold; }, 0.01, 1.0),
    integer("preview_playlist_peak_cooldown_ms", playlist_and_audio,
            [](App& a) -> auto& { return a.playlist.preview_playlist_peak_cooldown_ms; }, 50, 5000),
    integer("preview_playlist_peak_smooth_ms", playlist_and_audio,
            [](App& a) -> auto& { return a.playlist.preview_playlist_peak_smooth_ms; }, 10, 5000),
    integer("playlist_file_limit_mib", playlist_and_audio,
            [](App& a) -> auto& { return a.playlist.file_limits.limit_mib; }, 1, PLAYLIST_FILE_LIMIT_CEILING_MIB),
    integer("playlist_file_depth_limit", playlist_and_audio,
            [](App& a) -> auto& { return a.playlist.file_limits.depth_limit; }, 16, PLAYLIST_FILE_DEPTH_CEILING),
    integer("preview_playlist_peak_poll_ms", playlist_and_audio,
            [](App& a) -> auto& { return a.playlist.preview_playlist_peak_poll_ms; }, 10, 250),
    text("preview_playlist_audio_input", playlist_and_audio,
         [](App& a) -> auto& { return a.audio.preview_playlist_audio_input; }, "Default"),
    real("master_audio_gain", playlist_and_audio, [](App& a) -> auto& { return a.audio.master_audio_gain; },
         -1.0, 3.0),
    real("preview_playlist_audio_gain", playlist_and_audio,
         [](App& a) -> auto& { return a.audio.preview_playlist_audio_gain; }, 0.1, 20.0),
    integer("preview_playlist_audio_attack_ms", playlist_and_audio,
            [](App& a) -> auto& { return a.audio.preview_playlist_audio_attack_ms; }, 1, 2000),
    integer("preview_playlist_audio_release_ms", playlist_and_audio,
            [](App& a) -> auto& { return a.audio.preview_playlist_audio_release_ms; }, 1, 10000),
    real("preview_playlist_audio_hysteresis", playlist_and_audio,
         [](App& a) -> auto& { return a.audio.preview_playlist_audio_hysteresis; }, 0.0, 0.5),
    real("preview_playlist_audio_curve", playlist_and_audio,
         [](App& a) -> auto& { return a.audio.preview_playlist_audio_curve; }, 0.6, 3.0),
    integer("preview_playlist_audio_low_mid_hz", playlist_and_audio,
            [](App& a) -> auto& { return a.audio.preview_playlist_audio_low_mid_hz; }, 40, 4000),
    integer("preview_playlist_audio_mid_high_hz", playlist_and_audio,
            [](App& a) -> auto& { return a.audio.preview_playlist_audio_mid_high_hz; }, 120, 12000),
    custom("effect_trigger_auto", effect_auto, save_effect_auto, load_effect_auto),
    // Read after the entries, unlike the file's order.
    custom("preview_playlist_file", playlist_file, [](App& a) -> Json { return a.playlist.preview_playlist_file.get(); },
           load_playlist_file),
    custom("preview_playlist_entries", playlist_entries, save_playlist_entries, load_playlist_entries),
    custom("fixture_enabled", fixtures, save_fixture_enabled, load_fixture_enabled),
    custom("fixture_links", fixtures, save_links, load_links),
    custom("fixture_link_channels", fixtures, save_link_channels, load_link_channels),
    custom("fixture_locks", fixtures, save_locks, load_locks),
    custom("fixture_position_settings", fixtures, save_positions, load_positions),
    custom("fixture_values", fixtures, save_values, load_values),
    custom("fixture_effect_output_enabled", fixtures, save_gates, load_gates),
    custom("fixture_ilda_calibration", fixtures, save_ilda_calibration, load_ilda_calibration),
};
// clang-format on

}  // namespace

// The table has static storage, so the span stays valid for the whole run and can be walked again
// and again, as the loader does once for each step.
std::span<const MainConfigMember> main_config_members() {
    return MEMBERS;
}

}  // namespace orvane
