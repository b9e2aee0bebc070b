// MIDI profiles: one file per profile in the MIDI data folder, saved after every change.
#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <system_error>

#include "core/guarded.h"
#include "core/text.h"
#include "midi/apc_palette.h"
#include "midi/midi_config_file.h"
#include "midi/midi_control.h"
#include "midi/midi_profile_file.h"
#include "midi/midi_targets.h"
#include "persistence/background_read.h"
#include "persistence/data_folders.h"
#include "persistence/json_io.h"
#include "persistence/kept_copy.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;

constexpr const char* MIDI_CONFIG_FILE_TYPES = "MIDI Config (midi_config_*.json);;JSON (*.json);;All Files (*)";
constexpr std::string_view FILE_PREFIX = "midi_config_";

std::string file_name_of(const std::string& path) {
    return fs::path(path).filename().string();
}

std::string stem_of(const std::string& path) {
    return fs::path(path).stem().string();
}

// A name from a file name: the stem without the "midi_config_" prefix (in any case when
// ignore_case), trimmed.
std::string profile_name_from_file(const std::string& path, bool ignore_case) {
    std::string stem = stem_of(path);
    const std::string head = stem.substr(0, std::min(stem.size(), FILE_PREFIX.size()));
    // "midi_config_Club.json" gives "Club". "MIDI_CONFIG_Club.json" gives "Club" only with
    // ignore_case, and otherwise keeps its whole stem as the name.
    if (ignore_case ? lower_text(head) == FILE_PREFIX : head == FILE_PREFIX) stem.erase(0, FILE_PREFIX.size());
    return trimmed_text(stem);
}

// "{path}.bad", or with a number once that exists: an earlier copy is never overwritten.
std::string free_copy_path(const std::string& path) {
    std::string candidate = path + ".bad";
    std::error_code ec;
    // The search ends at ".bad999". If that exists too it is returned all the same, and a copy
    // made with copy_options::none then fails instead of replacing it.
    for (int n = 2; fs::exists(candidate, ec) && n < 1000; ++n) candidate = path + ".bad" + std::to_string(n);
    return candidate;
}

}  // namespace

// Derived from the current profile name, not from midi_config_file, so setting midi_config_name
// decides where the next save goes.
std::string MidiControl::midi_config_path() const {
    return (fs::path(midi_dir()) / midi_config_file_for_name(midi_config_name.get())).string();
}

std::string MidiControl::resolve_midi_config_path() const {
    return midi_config_path();
}

// Gives name and path pairs, one per name ignoring case, sorted by name ignoring case.
std::vector<std::pair<std::string, std::string>> MidiControl::midi_profile_files() const {
    std::vector<std::string> paths;
    std::error_code ec;
    // The error_code forms keep a missing or unreadable folder from throwing; the list is then
    // empty or ends early.
    for (fs::directory_iterator it(midi_dir(), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // The 5 is the length of ".json": at least one character has to stand between prefix and
        // extension, so "midi_config_.json" is not a profile.
        if (name.size() > FILE_PREFIX.size() + 5 && name.starts_with(FILE_PREFIX) && name.ends_with(".json"))
            paths.push_back(it->path().string());
    }
    // Directory order is unspecified, so paths are sorted before duplicates are dropped. Of
    // "midi_config_Club.json" and "midi_config_club.json" the first is then kept, as capitals sort
    // before small letters.
    std::sort(paths.begin(), paths.end());
    std::vector<std::pair<std::string, std::string>> found;
    std::set<std::string> seen;
    for (const std::string& path : paths) {
        const std::string name = profile_name_from_file(path, false);
        if (name.empty() || !seen.insert(lower_text(name)).second) continue;
        found.emplace_back(name, path);
    }
    std::sort(found.begin(), found.end(),
              [](const auto& a, const auto& b) { return lower_text(a.first) < lower_text(b.first); });
    return found;
}

std::vector<std::string> MidiControl::available_midi_profiles() const {
    std::vector<std::string> names;
    for (const auto& [name, path] : midi_profile_files()) names.push_back(name);
    return names;
}

// Copies the live state, so later edits do not reach a save already requested. The optionals are
// all set, and the file therefore gets the current values instead of defaults.
MidiProfile MidiControl::current_midi_profile() {
    MidiProfile profile;
    profile.name = midi_config_name.get();
    profile.mappings = midi_mappings;
    profile.mapping_settings = midi_mapping_settings;
    profile.apc_button_settings = midi_button_settings;
    for (const char* role : LED_ROLES) profile.led_colors.emplace_back(role, led_colors[role]);
    profile.midi_input_name = midi_input_name.get();
    profile.midi_output_name = midi_output_name.get();
    profile.apc40_alternate_mode = apc40_alternate_mode.get();
    return profile;
}

Json MidiControl::midi_config_payload() {
    return midi_profile_json(current_midi_profile());
}

bool MidiControl::write_midi_profile(const std::string& path, const MidiProfile& profile, const std::string& title,
                                     std::function<void()> written) {
    return rewrite_midi_profile(path, midi_profile_json(profile), title, std::move(written));
}

// The path that profile saves and their retries share: refused for a held file, put off during
// start-up, otherwise requested from profile_saves_ with the outcome arriving in done. False can
// also mean that the write has not finished, so whatever depends on a finished write belongs in
// the written callback.
bool MidiControl::rewrite_midi_profile(const std::string& path, const Json& content, const std::string& title,
                                       std::function<void()> written) {
    if (refused_by_hold(path)) return false;
    // Before the start-up profile is in, a save would replace it with what little is held.
    if (persistence_.starting_up()) {
        // What runs later is a new save_midi_config from the state at that time; the content,
        // path, title and callback of this call are not carried over.
        persistence_.after_start_up("MIDI profile", [this] { save_midi_config(false); });
        return false;
    }
    // One constant copy shared by the write, its outcome and any retry, so edits made in the
    // meantime do not change what is written.
    auto snapshot = std::make_shared<const Json>(content);
    auto done_now = std::make_shared<bool>(false);
    // Uses only the path and the snapshot, nothing of this object, so it does not depend on the
    // thread it runs on.
    auto write = [path, snapshot] {
        SaveOutcome outcome;
        outcome.written = write_json_atomic(path, *snapshot, &outcome.error, false, MIDI_PROFILE_MAX_BYTES);
        return outcome;
    };
    auto done = [this, path, snapshot, title, written = std::move(written), done_now](const SaveOutcome& outcome) {
        if (outcome.written) {
            persistence_.saves.saved(SavedFile::midi_profile);
            *done_now = true;
            if (written) written();
            return;
        }
        // Retries pass an empty title, so a repeated failure is recorded again without another
        // dialog.
        if (!title.empty()) dialogs_.error(title, outcome.error);
        // The mappings stay in memory; the retry writes them as they were to be written.
        persistence_.saves.failed(SavedFile::midi_profile, path, outcome.error,
                                  {[this, path, snapshot] { rewrite_midi_profile(path, *snapshot, ""); },
                                   [this, snapshot](const std::string& elsewhere) {
                                       return rewrite_midi_profile(elsewhere, *snapshot, "");
                                   }});
    };
    profile_saves_.request(std::move(write), std::move(done), path);
    // Known at once only where the write runs at once.
    return *done_now;
}

// After a profile file was written: the controller and the main configuration follow it.
void MidiControl::profile_written(const std::string& message, bool refresh_table) {
    send_all_midi_colors(true);
    persistence_.save_main_config(true);
    // Reads midi_config_file, so callers have to set it before they call this.
    status_.set(message + midi_config_file.get());
    if (refresh_table) views_().refresh_midi_mapping_table();
}

// Takes the profile at the moment of the call. The shown file name, the main configuration and the
// status line follow in the callback, and so change only when the file has been written.
bool MidiControl::save_midi_config(bool refresh_table, std::function<void()> saved) {
    const MidiProfile profile = current_midi_profile();
    std::string path;
    try {
        path = midi_config_path();
    } catch (const std::exception& e) {
        dialogs_.error("MIDI Config Save", e.what());
        return false;
    }
    return write_midi_profile(path, profile, "MIDI Config Save", [this, path, refresh_table, saved = std::move(saved)] {
        midi_config_file.set(file_name_of(path));
        profile_written("Saved MIDI config: ", refresh_table);
        if (saved) saved();
    });
}

bool MidiControl::save_midi_config_as() {
    const auto chosen =
        dialogs_.save_file("Save MIDI Config As", midi_dir(), midi_config_file.get(), MIDI_CONFIG_FILE_TYPES);
    if (!chosen || chosen->empty()) return false;
    std::string path = *chosen;
    // "Show" becomes "Show.json"; an extension the operator typed is kept, whatever it is.
    if (fs::path(path).extension().empty()) path += ".json";
    // The chosen file names the profile: "midi_config_Club.json" and "Club.json" both give "Club".
    // A bare "midi_config_.json" leaves nothing and becomes "default".
    std::string name = profile_name_from_file(path, true);
    if (name.empty()) name = "default";
    MidiProfile profile = current_midi_profile();
    // Only the copy is renamed here. midi_config_name changes after the write, so a failed save
    // leaves the current profile under its own name.
    profile.name = name;
    if (path == held_profile_) lift_profile_hold();  // chosen in the dialog: the operator's to replace
    return write_midi_profile(path, profile, "MIDI Config Save As", [this, path, name] {
        midi_config_name.set(name);
        midi_config_file.set(file_name_of(path));
        profile_written("Saved MIDI config as: ", true);
    });
}

// The result is true only when the profile was applied before this returns; a load still under way
// also gives false, and its outcome shows later as an applied profile or a dialog.
bool MidiControl::pick_and_load_midi_config() {
    const auto chosen = dialogs_.open_file("Load MIDI Config", midi_dir(), MIDI_CONFIG_FILE_TYPES);
    if (!chosen || chosen->empty()) return false;
    const std::string path = *chosen;
    // Shared with the callback, which may run after this function has returned and its locals are
    // gone.
    auto done_now = std::make_shared<bool>(false);
    // Read and parsed off the interface thread; repaired and applied on it.
    read_in_background<Json>(
        profile_loads_, [path](std::string& error) { return read_json_file(path, &error, MIDI_PROFILE_MAX_BYTES); },
        [this, path, done_now](std::optional<Json>&& file, const std::string& error) {
            // Starts as the read error; if the file was parsed but its content is refused, the
            // content check puts its own reason here.
            std::string reason = error;
            std::optional<MidiProfile> profile;
            if (file) profile = midi_profile_from_json(*file, profile_repair(), &reason);
            if (!profile) {
                dialogs_.error("MIDI Config Load", reason);
                return;
            }
            apply_midi_profile(*profile, path, false, true, true);
            *done_now = true;
        });
    return *done_now;
}

// The knob scale callback holds this object, so the result should be used while the object lives;
// the callers here pass it straight into a read.
MidiProfileRepair MidiControl::profile_repair() const {
    return {.default_knob_scale = [this](const std::string& target) { return default_midi_knob_scale(target); },
            .normalize_button_mode = [](const std::string& mode,
                                        bool toggle) { return std::string(normalize_button_mode(mode, toggle)); }};
}

// Reads on the calling thread, unlike pick_and_load_midi_config. In silent mode a missing file
// merely gives false, while one that cannot be read is copied aside and held. A given path also
// lets the profile set midi_config_name; without one the name led to the file and is left alone.
bool MidiControl::load_midi_config(bool silent, bool alert_missing, const std::optional<std::string>& given,
                                   bool remember) {
    // Set even if the load fails: from now on follow_main_config_profile may load profiles too.
    midi_profile_load_attempted_ = true;
    std::string path;
    std::error_code ec;
    try {
        path = given ? *given : midi_config_path();
    } catch (const std::exception& e) {
        if (!silent) dialogs_.error("MIDI Config Load", e.what());
        return false;
    }
    if (!fs::exists(path, ec)) {
        if (alert_missing && !silent) dialogs_.warning("MIDI Config", "No file found: " + file_name_of(path));
        return false;
    }
    std::string error;
    const auto profile = read_midi_profile(path, profile_repair(), &error);
    if (!profile) {
        if (!silent) {
            dialogs_.error("MIDI Config Load", error);
        } else {
            keep_unreadable_profile(path);
        }
        return false;
    }
    apply_midi_profile(*profile, path, silent, given.has_value(), remember);
    return true;
}

// Only commits what was read and repaired.
void MidiControl::apply_midi_profile(const MidiProfile& profile, const std::string& path, bool silent, bool named,
                                     bool remember) {
    // Another file is in use now: the held one is left as it is, and no longer asked about.
    if (!held_profile_.empty() && path != held_profile_ && path != kept_profile_copy_) lift_profile_hold();
    midi_mappings = profile.mappings;
    midi_mapping_settings = profile.mapping_settings;
    midi_button_settings = profile.apc_button_settings;
    // The button states belong to the former mappings, so they start again from nothing.
    midi_button_input_states = Json::object();
    // The tables above are replaced whole, but colours are merged: a role the file does not name
    // keeps its present value.
    for (const auto& [role, value] : profile.led_colors) led_colors[role] = value;
    if (named) {
        // The name inside the file comes first, then the one in its file name; if both are empty,
        // the current name stays.
        std::string name = trimmed_text(profile.name);
        if (name.empty()) name = profile_name_from_file(path, false);
        if (!name.empty()) midi_config_name.set(name);
    }
    if (profile.midi_input_name) midi_input_name.set(*profile.midi_input_name);
    if (profile.midi_output_name) midi_output_name.set(*profile.midi_output_name);
    if (profile.apc40_alternate_mode) apc40_alternate_mode.set(*profile.apc40_alternate_mode);
    midi_config_file.set(file_name_of(path));
    midi_selected_key.clear();
    midi_active_key.clear();
    // Sent only after mappings, button settings and colours are in place, so that the controller
    // gets the new profile's state and not the former one's.
    send_all_midi_colors(true);
    if (remember) persistence_.save_main_config(true);
    if (!silent) status_.set("Loaded MIDI config: " + midi_config_file.get());
    views_().refresh_midi_mapping_table();
}

// A profile that cannot be read is kept aside, and held from every save until the
// operator chooses what becomes of it.
void MidiControl::keep_unreadable_profile(const std::string& path) {
    // The original stays where it is; only a copy gets the new name.
    const std::string copy = free_copy_path(path);
    std::error_code ec;
    fs::copy_file(path, copy, fs::copy_options::none, ec);
    // An empty copy path tells hold_unreadable_profile that the copy failed, and the reason goes
    // along for the status line.
    hold_unreadable_profile(path, ec ? "" : copy, ec ? ec.message() : "");
}

void MidiControl::hold_unreadable_profile(const std::string& path, const std::string& copy,
                                          const std::string& copy_error) {
    // Compared as plain text in refused_by_hold, so this has to be the same path a save would
    // build.
    held_profile_ = path;
    kept_profile_copy_ = copy;
    const std::string held = " Nothing is written to it until you choose.";
    if (copy.empty()) {
        status_.set("MIDI config " + file_name_of(path) + " could not be read, nor copied aside: " + copy_error + "." +
                    held);
    } else {
        status_.set("MIDI config " + file_name_of(path) + " could not be read; it was kept as " + file_name_of(copy) +
                    "." + held);
    }
}

// Reads the file off the interface thread and applies it in the callback. The settled callback
// runs whichever way it ends: no path, no file, a profile applied or one held. Start-up can
// therefore wait on it without asking how the load went.
void MidiControl::load_startup_midi_config(std::function<void()> settled) {
    midi_profile_load_attempted_ = true;
    // Keeps three outcomes apart: no file at all, a file that could not be parsed, whose copy or
    // copy error is noted, and parsed content still to be checked.
    struct StartupRead {
        bool missing = false;
        std::optional<Json> file;
        std::string copy;
        std::string copy_error;
    };
    std::string path;
    try {
        path = midi_config_path();
    } catch (const std::exception& e) {
        log_failure("Start-up", std::string("no MIDI profile path: ") + e.what());
        if (settled) settled();
        return;
    }
    read_in_background<StartupRead>(
        profile_loads_,
        [path](std::string& error) {
            StartupRead read;
            std::error_code ec;
            if (!fs::exists(path, ec)) {
                read.missing = true;
                return read;
            }
            read.file = read_json_file(path, &error, MIDI_PROFILE_MAX_BYTES);
            if (read.file) return read;
            // Kept aside before any save may replace it.
            const std::string copy = free_copy_path(path);
            fs::copy_file(path, copy, fs::copy_options::none, ec);
            read.copy = ec ? "" : copy;
            read.copy_error = ec.message();
            return read;
        },
        [this, path, settled = std::move(settled)](std::optional<StartupRead>&& read, const std::string& error) {
            std::string reason = error;
            std::optional<MidiProfile> profile;
            // The content check needs profile_repair, which calls into this object, so it runs in
            // this callback and not in the background read.
            if (read && read->file) profile = midi_profile_from_json(*read->file, profile_repair(), &reason);
            if (profile) {
                // Neither named nor remembered: the current name led to this file, so there is no
                // name to take over and nothing new for the main configuration.
                apply_midi_profile(*profile, path, true, false, false);
            } else if (read && !read->missing && !read->file) {
                // The background read has already tried to copy this file, so only the hold is
                // left to set.
                hold_unreadable_profile(path, read->copy, read->copy_error);
            } else if (read && read->file) {
                // The file was parsed but its content refused, for example a list at the top
                // level. The background read makes no copy in that case, so it is made here.
                keep_unreadable_profile(path);
            }
            if (settled) settled();
        });
}

// Returns true when the save must not go ahead, having recorded it as failed. Other paths pass, so
// saving under another name still works during a hold.
bool MidiControl::refused_by_hold(const std::string& path) {
    if (held_profile_.empty() || path != held_profile_) return false;
    // There is no plain retry, since the same path would be refused again. Saving elsewhere is
    // offered, and that takes the profile as it is when chosen, not as it was when refused.
    persistence_.saves.failed(SavedFile::midi_profile, path, held_file_reason("MIDI profile"),
                              {nullptr, [this](const std::string& elsewhere) {
                                   return rewrite_midi_profile(elsewhere, midi_profile_json(current_midi_profile()),
                                                               "");
                               }});
    return true;
}

void MidiControl::lift_profile_hold() {
    held_profile_.clear();
    kept_profile_copy_.clear();
}

// Two of the choices put something in memory, the kept copy or an empty profile, and then save it
// under the held file's name. Loading another file takes its own way out and writes nothing to the
// held one.
bool MidiControl::choose_for_unreadable_profile(HeldFileChoice choice) {
    // Copied because lift_profile_hold clears the member before the name is needed below.
    const std::string held = held_profile_;
    if (held.empty()) return false;
    switch (choice) {
        case HeldFileChoice::restore_kept_copy:
            // apply_midi_profile knows the kept copy's path and leaves the hold standing for it.
            // The main configuration is not saved yet, as the names still change below.
            if (kept_profile_copy_.empty() || !load_midi_config(true, false, kept_profile_copy_, false)) return false;
            break;
        case HeldFileChoice::start_empty:
            clear_midi_profile_data();
            break;
        case HeldFileChoice::load_another:
            // The hold is not lifted here: apply_midi_profile does that once another file has been
            // read, so a cancelled dialog leaves the held file protected.
            return pick_and_load_midi_config();
    }
    // The operator chose: what is held now goes to the held file's own name.
    lift_profile_hold();
    // Loading the copy has set the shown file to something like "midi_config_Club.json.bad" and
    // may have changed the profile name; both are put back to those of the held file.
    const std::string name = profile_name_from_file(held, false);
    if (!name.empty()) midi_config_name.set(name);
    midi_config_file.set(file_name_of(held));
    // Builds its path from the name set above, and would be turned away by refused_by_hold if the
    // hold were still in force.
    return save_midi_config(true);
}

void MidiControl::ask_about_held_profile() {
    if (held_profile_.empty()) return;
    const auto choice =
        ask_held_file_choice(dialogs_, {"MIDI Profile Unreadable", "MIDI profile", held_profile_, kept_profile_copy_});
    // With no choice made the hold stays, and saves to that file go on being refused.
    if (choice) choose_for_unreadable_profile(*choice);
}

void MidiControl::follow_main_config_profile() {
    // At start-up the profile is loaded once the whole main configuration is in.
    if (!midi_profile_load_attempted_) return;
    std::error_code ec;
    // A missing file leaves the profile in use untouched. The main configuration is what led here,
    // so it is not written back.
    if (fs::exists(midi_config_path(), ec)) load_midi_config(true, false, std::nullopt, false);
}

bool MidiControl::new_midi_config_profile() {
    const std::string current = trimmed_text(midi_config_name.get());
    const auto answer = dialogs_.ask_text("New MIDI Profile", "Profile name:", current.empty() ? "default" : current);
    // Cancelling ends quietly; a name left blank gets a warning.
    if (!answer) return false;
    const std::string name = trimmed_text(*answer);
    if (name.empty()) {
        dialogs_.warning("MIDI Profile", "Enter a profile name.");
        return false;
    }
    const std::string file = midi_config_file_for_name(name);
    std::error_code ec;
    if (fs::exists(fs::path(midi_dir()) / file, ec) &&
        !dialogs_.ask_yes_no("New MIDI Profile",
                             "The profile file " + file + " already exists.\n\nReplace it with an empty profile?"))
        return false;
    // Set before the save at the end, which derives its path from this name.
    midi_config_name.set(name);
    midi_config_file.set(file);
    // A held file named here is replaced only after the question above.
    if (held_profile_ == (fs::path(midi_dir()) / file).string()) lift_profile_hold();
    clear_midi_profile_data();
    // The callback runs after profile_written, so "Created" replaces the general "Saved" text on
    // the status line.
    return save_midi_config(true, [this] { status_.set("Created MIDI profile: " + midi_config_file.get()); });
}

// Asks first, then removes the file through profile_saves_ like a write to the same path. The
// profile in memory changes only in follow_deleted_profile, after the removal has succeeded. As
// with saving, false can mean that the removal is still to come.
bool MidiControl::delete_current_midi_profile() {
    const std::string path = midi_config_path();
    const std::string deleted = file_name_of(path);
    std::error_code ec;
    if (!fs::exists(path, ec)) {
        dialogs_.warning("Delete MIDI Profile", "Profile file not found: " + deleted);
        return false;
    }
    if (!dialogs_.ask_yes_no("Delete MIDI Profile", "Delete profile " + deleted + "?")) return false;
    // Removed, and the next profile found, off the interface thread.
    auto remaining = std::make_shared<std::vector<std::pair<std::string, std::string>>>();
    // Lists the remaining profiles straight after the removal, so the deleted file is no longer
    // among them, and hands them to done through the shared vector.
    auto remove = [this, path, deleted, remaining] {
        SaveOutcome outcome;
        std::error_code removed;
        // fs::remove gives false without an error when the file is already gone, so that case
        // needs a text of its own.
        if (!fs::remove(path, removed) || removed) {
            outcome.error = removed ? removed.message() : "Cannot delete " + deleted;
            return outcome;
        }
        *remaining = midi_profile_files();
        outcome.written = true;
        return outcome;
    };
    auto done_now = std::make_shared<bool>(false);
    auto done = [this, deleted, remaining, done_now](const SaveOutcome& outcome) {
        if (!outcome.written) {
            dialogs_.error("Delete MIDI Profile", outcome.error);
            return;
        }
        *done_now = true;
        follow_deleted_profile(deleted, *remaining);
    };
    profile_saves_.request(std::move(remove), std::move(done), path);
    // Known at once only where the removal runs at once.
    return *done_now;
}

// Moves on to the first remaining profile with another name, or to an empty "default" when there
// is none. Its file is read in the background, so the new name shows before its content is in.
void MidiControl::follow_deleted_profile(const std::string& deleted,
                                         const std::vector<std::pair<std::string, std::string>>& remaining) {
    const std::string current = lower_text(trimmed_text(midi_config_name.get()));
    for (const auto& [name, next_path] : remaining) {
        // The deleted name may live on in a file that differs only in case, such as
        // "midi_config_club.json" after "midi_config_Club.json"; that one is passed over.
        if (lower_text(name) == current) continue;
        midi_config_name.set(name);
        midi_config_file.set(file_name_of(next_path));
        read_in_background<Json>(
            profile_loads_,
            [path = next_path](std::string& error) -> std::optional<Json> {
                std::error_code gone;
                if (!fs::exists(path, gone)) return std::nullopt;  // no reason: nothing there to hold
                return read_json_file(path, &error, MIDI_PROFILE_MAX_BYTES);
            },
            [this, deleted, path = next_path](std::optional<Json>&& file, const std::string& error) {
                std::string reason = error;
                // Stays empty in three cases: the file has gone since the listing, it could not be
                // read, or its content was refused. Only the last two lead to a hold below.
                std::optional<MidiProfile> profile;
                if (file) profile = midi_profile_from_json(*file, profile_repair(), &reason);
                if (profile) {
                    apply_midi_profile(*profile, path, true, true, true);
                    status_.set("Deleted " + deleted + ". Loaded " + midi_config_file.get() + ".");
                    return;
                }
                // Held, as at start-up: the empty profile now in use must not replace it.
                if (file || !error.empty()) keep_unreadable_profile(path);
                // Without this the deleted profile's mappings would stay in use under the next
                // profile's name.
                clear_midi_profile_data();
                status_.set("Deleted " + deleted + ". Could not load " + file_name_of(path) + ".");
            });
        // The first candidate settles it: if it fails to load, the others are not tried.
        return;
    }
    // Reached only when the loop found no profile under another name. No file is written for
    // "default" here, only the main configuration.
    midi_config_name.set("default");
    midi_config_file.set(midi_config_file_for_name("default"));
    clear_midi_profile_data();
    persistence_.save_main_config(true);
    status_.set("Deleted " + deleted + ". No MIDI profiles remain.");
}

// Empties the tables and resets the selection and the texts shown for it. LED colours, port names
// and the profile name stay, and nothing is saved: callers that want the empty profile on disk
// save it themselves.
void MidiControl::clear_midi_profile_data() {
    midi_mappings = Json::object();
    midi_mapping_settings = Json::object();
    midi_button_settings = Json::object();
    midi_button_input_states = Json::object();
    midi_selected_key.clear();
    midi_active_key.clear();
    map_key.set("None");
    map_target.set("None");
    midi_last_button_key.set("None");
    midi_last_button_target.set("None");
    midi_button_mode.set("Off");
    views_().refresh_midi_mapping_table();
}

// Returns true once the mapping is gone from memory; the save it starts reports its own failure
// and does not bring the mapping back.
bool MidiControl::delete_selected_midi_mapping() {
    // The row selected in the table comes first; midi_selected_key serves when the view has none.
    const std::string key = views_().current_selected_midi_mapping_key().value_or(midi_selected_key);
    if (key.empty()) {
        dialogs_.warning("Delete Mapping", "Select a mapping row first.");
        return false;
    }
    const std::string target = text_of(midi_mappings.value(key, Json("")));
    if (!dialogs_.ask_yes_no("Delete Mapping", "Delete selected mapping?\n\n" + key + " -> " + target)) return false;
    // The four tables share their keys, so a leftover entry would apply to a later mapping of the
    // same control. Erasing a key that a table lacks does nothing.
    for (Json* table : {&midi_mappings, &midi_mapping_settings, &midi_button_settings, &midi_button_input_states})
        table->erase(key);
    // The shown key and button fields are reset only if they belong to the deleted mapping; those
    // of another one stay.
    if (map_key.get() == key) {
        map_key.set("None");
        map_target.set("None");
        midi_last_button_key.set("None");
        midi_last_button_target.set("None");
        midi_button_mode.set("Off");
    }
    if (midi_active_key == key) midi_active_key.clear();
    midi_selected_key.clear();
    // Passes false because the table is refreshed on the next line in any case, whether or not the
    // save has finished.
    save_midi_config(false);
    views_().refresh_midi_mapping_table();
    // Set after the save was requested, so it replaces the "Saved" text of a save that finished at
    // once.
    status_.set("Deleted mapping: " + key);
    return true;
}

}  // namespace orvane
