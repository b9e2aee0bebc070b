/*
 * Plays a list of cues, each step lasting its milliseconds, its beats or until the next sound
 * peak, and reads and writes playlist files. Timed steps run on a grid: firing a step plans the
 * next from the point where this one was due, so late timers don't add up. In sound mode a
 * repeating poll smooths the audio level and fires a step on a rise over the threshold. At most a
 * step timer or a poll should be waiting, and stopping cancels both. File work goes through
 * background loaders and savers, and its results change the playlist in their completion
 * callbacks.
 */
#include "playlist/playlist.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <unordered_set>
#include <utility>

#include "core/guarded.h"
#include "core/text.h"
#include "cues/playlist_entries.h"
#include "persistence/background_read.h"
#include "persistence/data_folders.h"
#include "persistence/json_io.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;

constexpr const char* SOUND_UNAVAILABLE =
    "Sound mode unavailable. Install or enable audio input device for peak detection.";
constexpr const char* PLAYLIST_EMPTY = "Playlist empty. Add cues before starting.";

std::string file_name_of(const std::string& path) {
    return fs::path(path).filename().string();
}

// Names keep the order of their first appearance. An entry without a cue adds the empty name,
// once.
std::vector<std::string> distinct_cue_names(const Json& entries) {
    std::vector<std::string> names;
    if (!entries.is_array()) return names;
    std::unordered_set<std::string> seen;
    for (const Json& entry : entries) {
        std::string name = trimmed_text(text_of(entry.value("cue", Json(""))));
        if (seen.insert(name).second) names.push_back(std::move(name));
    }
    return names;
}

}  // namespace

Playlist::Playlist(Scheduler& scheduler, Tempo& tempo, AudioMonitor& audio, Persistence& persistence, Dialogs& dialogs,
                   Observable<std::string>& status)
    : scheduler_(scheduler),
      tempo_(tempo),
      audio_(audio),
      persistence_(persistence),
      dialogs_(dialogs),
      status_(status),
      disposal_(scheduler.virtual_time()),
      file_loads_(scheduler, make_save_executor(scheduler)),
      file_saves_(scheduler, make_save_executor(scheduler)) {
    // Set in the constructor, so a mode change during a run re-plans the step showing instead of
    // waiting for the next one.
    preview_playlist_mode.watch([this](const PlaylistMode&) { follow_mode_change(); });
}

int Playlist::current_step() const {
    if (!preview_playlist_running.get() || !preview_playlist_entries.is_array()) return -1;
    const int count = static_cast<int>(preview_playlist_entries.size());
    if (count == 0) return -1;
    // The index names the step to fire next, so the one showing is just before it: after the last
    // of 4 steps it is 4, which gives 3. Adding the count keeps the remainder from being negative
    // when the index is 0.
    return (((preview_playlist_index - 1) % count) + count) % count;
}

std::optional<double> Playlist::next_step_due_ms() const {
    // In sound mode no step timer is set, since a peak can't be foreseen, and there is no due time
    // to give.
    if (!preview_playlist_running.get() || !preview_playlist_after_id) return std::nullopt;
    return grid_.point_after_ms(showing_units_);
}

void Playlist::follow_mode_change() {
    // The last entry is null until a step is chosen, and then there is no step to re-time.
    if (!preview_playlist_running.get() || last_entry_.is_null()) return;
    const PlaylistMode current = mode();
    if (current == PlaylistMode::sound) {
        // A poll already waiting means sound mode is in force; a second one would double the
        // polling.
        if (preview_playlist_peak_after_id) return;
        if (preview_playlist_after_id) scheduler_.cancel(preview_playlist_after_id);
        preview_playlist_after_id = 0;
        if (!audio_.start_audio_peak_monitor()) {
            // Stopped without a status text of its own, so the reason set next is what stays.
            stop_preview_playlist(false);
            status_.set(SOUND_UNAVAILABLE);
            return;
        }
        schedule_poll();
    } else {
        // From sound the step showing lasts its new length from now; between time and
        // beats, from when it began.
        const bool from_sound = preview_playlist_peak_after_id != 0;
        cancel_timers();
        if (from_sound) {
            grid_.start(scheduler_.monotonic_ms(), grid_unit_ms(current));
        } else {
            // Keeps the grid's point and changes the unit. If a beat lasts 500 ms, a step of 1500
            // ms switched to beats with 4 beats ends 2000 ms after it began; if that has passed,
            // the next step comes at once.
            grid_.retime(grid_unit_ms(current));
        }
        showing_units_ = step_units(last_entry_, current);
        schedule_next_step();
    }
    stepped.emit();
}

Playlist::~Playlist() {
    cancel_timers();
}

Json Playlist::clean_preview_playlist_entries() const {
    // The qualifier is needed: the member of the same name would otherwise hide the free function.
    return orvane::clean_preview_playlist_entries(preview_playlist_entries);
}

void Playlist::set_entries(Json entries) {
    replace_entries(std::move(entries), std::nullopt);
}

void Playlist::replace_entries(Json entries, std::optional<Json> copy) {
    // The new list is in place before the old one is handed over for disposal.
    dispose(std::exchange(preview_playlist_entries, std::move(entries)));
    // Put out before the signal, so a listener can take the copy with take_entries_copy while
    // entries_changed runs. After the signal it is withdrawn.
    entries_copy_ = std::move(copy);
    entries_changed.emit();
    if (entries_copy_) dispose(std::move(*entries_copy_));  // no editor took it
    entries_copy_.reset();
}

// Moves the copy out, so the first to ask gets it and a later one gets nothing and has to copy the
// entries itself.
std::optional<Json> Playlist::take_entries_copy() {
    return std::exchange(entries_copy_, std::nullopt);
}

// Small lists are freed at once: handing them over would cost more than freeing them.
void Playlist::dispose(Json entries) {
    // The list is held by value, so up to 1000 entries are freed when this returns; from 1001 on
    // they go to the disposal.
    constexpr std::size_t FREED_AT_ONCE = 1000;
    if (entries.size() > FREED_AT_ONCE) disposal_.dispose(std::move(entries));
}

int Playlist::poll_period_ms() const {
    return std::clamp(preview_playlist_peak_poll_ms.get(), 10, 250);
}

// The grid counts beats in beat mode and single milliseconds otherwise, so step_units must be
// asked with the same mode or its number would mean another length.
double Playlist::grid_unit_ms(PlaylistMode mode) const {
    return mode == PlaylistMode::bpm ? tempo_.playlist_beat_ms(1.0) : 1.0;
}

// A step in ms lasts at least 100, and 1500 when the entry has no value. The lower bound also
// keeps the catching up in pass_to_due_step moving forward.
double Playlist::step_units(const Json& entry, PlaylistMode mode) const {
    if (mode == PlaylistMode::bpm) return Tempo::beat_count(entry.value("beats", Json(1.0)), 64.0);
    // Entries hold at most INT_MAX ms, which a double holds exactly.
    const long long ms = std::max<long long>(100, integer_or(entry.value("ms", Json(1500)), 1500));
    return static_cast<double>(ms);
}

void Playlist::cancel_timers() {
    for (TimerId* id : {&preview_playlist_after_id, &preview_playlist_peak_after_id}) {
        if (*id) scheduler_.cancel(*id);
        *id = 0;
    }
}

void Playlist::start_preview_playlist() {
    // Cleaned and checked before anything is stopped, so starting with an empty list leaves the
    // state as it is apart from the status.
    Json cleaned = clean_preview_playlist_entries();
    if (cleaned.empty()) {
        status_.set(PLAYLIST_EMPTY);
        return;
    }
    set_entries(std::move(cleaned));
    // Must come before the audio monitor is started: stopping a run that is under way closes the
    // stream, which would otherwise cut off the new run.
    stop_preview_playlist(false);
    preview_playlist_index = 0;
    // "Never": on a clock that may start near 0, a 0 would hold back the first peak.
    preview_playlist_last_peak_time = -std::numeric_limits<double>::infinity();
    preview_playlist_peak_over = false;
    preview_playlist_peak_smoothed = 0.0;
    // On failure the running flag has not been set, so nothing has to be undone.
    if (mode() == PlaylistMode::sound && !audio_.start_audio_peak_monitor()) {
        status_.set(SOUND_UNAVAILABLE);
        return;
    }
    preview_playlist_stopped_by_panic.set(false);
    // Set before the first step, which returns at once when the playlist isn't running.
    preview_playlist_running.set(true);
    status_.set("Playlist running.");
    grid_.start(scheduler_.monotonic_ms(), grid_unit_ms(mode()));
    // Zero units means no step is showing, so the first step is due at the grid's start and the
    // first entry fires now.
    showing_units_ = 0.0;
    _preview_playlist_step();
}

void Playlist::stop_preview_playlist(bool update_status) {
    // Read before the flag is cleared, as it decides below whether this call may close the stream.
    const bool was_running = preview_playlist_running.get();
    preview_playlist_running.set(false);
    cancel_timers();
    // With no last entry and the flag cleared, a later mode change has nothing to re-time.
    // Listeners of the signal that follows already see a stopped playlist.
    last_entry_ = Json();
    stepped.emit();
    // The stream is shared: only a run of the playlist may close it, and never under a
    // calibration, which would then read frozen levels. The trigger tick reopens it when
    // the effect auto-triggers still need it.
    if (was_running && !audio_.calibrating()) audio_.stop_audio_peak_monitor();
    if (update_status) status_.set("Playlist stopped.");
}

// The panic mark is set only when a run was really stopped; otherwise it keeps its value and the
// result is false.
bool Playlist::stop_by_panic() {
    if (!preview_playlist_running.get()) return false;
    stop_preview_playlist(false);
    preview_playlist_stopped_by_panic.set(true);
    return true;
}

// The status is set after the stop, so the error is the text that stays.
void Playlist::fail(const std::string& error) {
    stop_preview_playlist(false);
    status_.set("Playlist stopped (error): " + error);
}

void Playlist::_preview_playlist_step() {
    run_step();
    // Told once the next step is planned, so a countdown starts with it.
    stepped.emit();
}

void Playlist::run_step() {
    // The timer that led here is spent, so its id must not be cancelled or counted as a step still
    // due.
    preview_playlist_after_id = 0;
    if (!preview_playlist_running.get()) return;
    try {
        // A value that isn't a list, or is empty, gets one cleaning; if nothing usable comes out,
        // the run ends.
        if (preview_playlist_entries.empty() || !preview_playlist_entries.is_array()) {
            set_entries(clean_preview_playlist_entries());
            if (preview_playlist_entries.empty()) {
                stop_preview_playlist(false);
                status_.set(PLAYLIST_EMPTY);
                return;
            }
        }
        const int count = static_cast<int>(preview_playlist_entries.size());
        const PlaylistMode due_mode = mode();
        if (due_mode == PlaylistMode::sound) {
            // A peak has no planned time, so the grid begins anew here and there are no missed
            // steps to pass over.
            grid_.start(scheduler_.monotonic_ms(), grid_unit_ms(due_mode));
            showing_units_ = 0.0;
        } else {
            pass_to_due_step(due_mode, count);
        }
        // Stays within the list if it was shortened during the run: index 7 with 3 entries gives
        // 1. The added count covers a negative index.
        const int i = ((preview_playlist_index % count) + count) % count;
        // A copy, so editing the list while the step shows doesn't change the entry that a mode
        // change re-times.
        last_entry_ = preview_playlist_entries[static_cast<std::size_t>(i)];
        _fire_preview_playlist_cue(trimmed_text(text_of(last_entry_.value("cue", Json("")))));
        preview_playlist_index = i + 1;
        // Firing the cue runs outside code that may stop the playlist, and then no new timer may
        // be set.
        if (!preview_playlist_running.get()) return;
        // Read again because the cue may have changed the mode. The mode read earlier timed the
        // way to this step; this one times the step itself.
        const PlaylistMode current = mode();
        if (current == PlaylistMode::sound) {
            if (!audio_.start_audio_peak_monitor()) {
                stop_preview_playlist(false);
                status_.set(SOUND_UNAVAILABLE);
                return;
            }
            schedule_poll();
            return;
        }
        showing_units_ = step_units(last_entry_, current);
        schedule_next_step();
    } catch (const std::exception& e) {
        fail(e.what());
    }
}

void Playlist::pass_to_due_step(PlaylistMode mode, int count) {
    // Moves to the point where the step showing was to end, not to the time now, so a timer that
    // runs 8 ms late doesn't shift the steps after it.
    grid_.step(showing_units_);
    showing_units_ = 0.0;
    // A new tempo counts from the step it first times, never moving the ones before.
    if (const double unit = grid_unit_ms(mode); unit != grid_.unit_ms()) grid_.retime(unit);
    // Missed steps are passed over rather than fired in a burst; whole loops at once,
    // so waking from a long suspend costs no more than one loop.
    const double now = scheduler_.monotonic_ms();
    double passed_units = 0.0;
    for (int passed = 0; pass_one_entry(mode, count, now, passed_units);) {
        // Take steps of 1000, 2000 and 1500 ms and a wake 9800 ms late. One loop moves the grid
        // 4500 ms, one further whole loop fits and is taken in a single move to 9000, and the
        // first step, which ends at 10000, is the one to fire.
        if (++passed == count) grid_.step(passed_units * grid_.steps_passed(passed_units, now));
    }
}

// True when an entry was passed without firing its cue. One that ends exactly now is passed as
// well.
bool Playlist::pass_one_entry(PlaylistMode mode, int count, double now, double& passed_units) {
    const int i = ((preview_playlist_index % count) + count) % count;
    const double units = step_units(preview_playlist_entries[static_cast<std::size_t>(i)], mode);
    // An entry whose successor is already due would show for no time at all.
    if (grid_.point_after_ms(units) > now) return false;
    grid_.step(units);
    passed_units += units;
    preview_playlist_index = i + 1;
    return true;
}

void Playlist::schedule_next_step() {
    const double due = grid_.point_after_ms(showing_units_);
    // The wait is taken from the grid's point: due at 5000 with the clock at 3520 waits 1480 ms.
    // An overdue step waits 0.
    const double wait = std::max(0.0, due - scheduler_.monotonic_ms());
    preview_playlist_after_id = scheduler_.after(wait, [this] { _preview_playlist_step(); });
}

void Playlist::schedule_poll() {
    // Sets a single poll; the chain goes on only because each poll, or the step it fires, sets the
    // next.
    preview_playlist_peak_after_id = scheduler_.after(poll_period_ms(), [this] { _preview_playlist_sound_poll(); });
}

void Playlist::_preview_playlist_sound_poll() {
    preview_playlist_peak_after_id = 0;
    if (!preview_playlist_running.get()) return;
    try {
        const PlaylistMode current = mode();
        if (current != PlaylistMode::sound) {
            // The mode changed while waiting for a peak: the step showing now lasts its
            // length in the new mode, counted from now.
            grid_.start(scheduler_.monotonic_ms(), grid_unit_ms(current));
            showing_units_ = step_units(last_entry_, current);
            schedule_next_step();
            return;
        }
        const double threshold = std::clamp(preview_playlist_peak_threshold.get(), 0.01, 1.0);
        const int cooldown = std::clamp(preview_playlist_peak_cooldown_ms.get(), 50, 5000);
        const int smoothing = std::clamp(preview_playlist_peak_smooth_ms.get(), 10, 5000);
        const double hysteresis = std::clamp(audio_.preview_playlist_audio_hysteresis.get(), 0.0, 0.5);
        const double now = scheduler_.monotonic_ms();
        const double raw = audio_.read_and_reset_audio_peak();
        double& smoothed = preview_playlist_peak_smoothed;
        // A louder level is taken at once, so a peak isn't delayed, and only the fall is eased.
        // Polling at 25 ms with 100 ms of smoothing gives a share of 0.25, so from 0.8 towards 0
        // the next value is 0.6.
        if (raw >= smoothed) {
            smoothed = raw;
        } else {
            const double alpha = std::clamp(static_cast<double>(poll_period_ms()) / std::max(1, smoothing), 0.0, 1.0);
            smoothed += (raw - smoothed) * alpha;
        }
        // With a threshold of 0.35 and a hysteresis of 0.05, the level must come down to 0.30
        // before another rise can count, so a level trembling at the threshold fires once.
        const double lower = std::max(0.0, threshold - hysteresis);
        const bool was_over = preview_playlist_peak_over;
        bool over = was_over;
        if (!was_over && smoothed >= threshold) over = true;
        if (was_over && smoothed <= lower) over = false;
        // Kept even when the cooldown holds the step back, so that rise is used up and the level
        // has to fall first.
        preview_playlist_peak_over = over;
        if (over && !was_over && now - preview_playlist_last_peak_time >= cooldown) {
            preview_playlist_last_peak_time = now;
            _preview_playlist_step();
            // The step has already planned what comes next, so scheduling a poll here as well
            // would start a second chain.
            return;
        }
        schedule_poll();
    } catch (const std::exception& e) {
        fail(e.what());
    }
}

void Playlist::_fire_preview_playlist_cue(const std::string& name) {
    // Without a has_cue hook no name is doubted and the cue goes straight to fire_cue.
    if (has_cue && !has_cue(name)) {
        // A dark step, named: the show goes on to the next one.
        status_.set("Playlist: cue '" + name + "' is not in the cue library (a dark step).");
        return;
    }
    if (fire_cue) fire_cue(name);
}

std::string Playlist::playlist_default_file_path() const {
    const std::string chosen = preview_playlist_file.get();
    if (!chosen.empty()) return chosen;
    return (fs::path(configs_dir()) / "v7_playlist.json").string();
}

std::string Playlist::dialog_start() const {
    const fs::path path(playlist_default_file_path());
    std::error_code ec;
    // The error_code form doesn't throw. If the folder can't be confirmed, the dialog starts in
    // the app data folder with the same file name.
    if (fs::is_directory(path.parent_path(), ec)) return path.string();
    return (fs::path(app_data_dir()) / path.filename()).string();
}

// Numbers are clamped and entries cleaned as they are written, so the file holds values in range
// even when the live settings don't. A blank name becomes "Default Playlist".
Json Playlist::file_object(const Json& entries) const {
    std::string name = trimmed_text(preview_playlist_name.get());
    if (name.empty()) name = "Default Playlist";
    return Json{{"name", name},
                {"mode", playlist_mode_text(mode())},
                {"bpm", std::clamp(tempo_.global_bpm.get(), BPM_MIN, BPM_MAX)},
                {"peak_threshold", std::clamp(preview_playlist_peak_threshold.get(), 0.01, 1.0)},
                {"peak_cooldown_ms", std::clamp(preview_playlist_peak_cooldown_ms.get(), 50, 5000)},
                {"peak_smooth_ms", std::clamp(preview_playlist_peak_smooth_ms.get(), 10, 5000)},
                {"entries", orvane::clean_preview_playlist_entries(entries)}};
}

std::vector<std::string> Playlist::missing_cues() const {
    return missing_among(distinct_cue_names(preview_playlist_entries));
}

std::vector<std::string> Playlist::missing_among(const std::vector<std::string>& names) const {
    std::vector<std::string> missing;
    // Without a library to ask, nothing is reported missing.
    if (!has_cue) return missing;
    for (const std::string& name : names)
        if (!has_cue(name)) missing.push_back(name);
    return missing;
}

bool Playlist::cue_missing(const std::string& name) const {
    return has_cue && !has_cue(name);
}

bool Playlist::entry_missing(std::size_t index) const {
    // An index past the end isn't missing, so a caller holding an old row number gets a plain
    // false.
    if (!preview_playlist_entries.is_array() || index >= preview_playlist_entries.size()) return false;
    const Json& entry = preview_playlist_entries[index];
    return cue_missing(entry.is_object() ? text_of(entry.value("cue", Json(""))) : std::string());
}

void Playlist::report_doubtful_entries(const std::string& file, int over_ceiling,
                                       const std::vector<std::string>& names) {
    std::string text;
    const std::vector<std::string> missing = missing_among(names);
    if (!missing.empty()) {
        text = std::to_string(missing.size()) + " cue" + (missing.size() == 1 ? "" : "s") +
               " not in the cue library (dark steps):";
        // At most five names are listed: with 7 missing, five are shown, followed by "and 2 more".
        for (std::size_t i = 0; i < missing.size() && i < 5; ++i) text += " '" + missing[i] + "'";
        if (missing.size() > 5) text += " and " + std::to_string(missing.size() - 5) + " more";
    }
    if (over_ceiling > 0) {
        if (!text.empty()) text += "; ";
        text += std::to_string(over_ceiling) + " step time" + (over_ceiling == 1 ? "" : "s") +
                " over an hour, shortened to one hour";
    }
    // With nothing doubtful the status is left alone, so the loaded message stays in view.
    if (text.empty()) return;
    status_.set("Playlist " + file + ": " + text + ".");
    log_failure("Loading the playlist", text);
}

// True only when the file was written before this returned. False can also mean the write is still
// to come, so follow-up work belongs in the written callback.
bool Playlist::write_playlist_file(const std::string& path, const Json& file, const std::string& title, bool silent,
                                   std::function<void()> written) {
    // One fixed copy serves the write, its completion and the retries, so editing the playlist
    // meanwhile doesn't change what reaches the disk.
    auto snapshot = std::make_shared<const Json>(file);
    auto done_now = std::make_shared<bool>(false);
    // Captures values and not the playlist, because it may run on another thread; the byte limit
    // is read here for the same reason.
    auto write = [path, snapshot, limit = file_limits.byte_limit()] {
        std::error_code ec;
        fs::create_directories(fs::path(path).parent_path(), ec);  // the write reports what fails
        SaveOutcome outcome;
        outcome.written = write_json_atomic(path, *snapshot, &outcome.error, false, limit);
        return outcome;
    };
    auto done = [this, path, snapshot, title, silent, written = std::move(written),
                 done_now](const SaveOutcome& outcome) {
        if (outcome.written) {
            persistence_.saves.saved(SavedFile::playlist);
            *done_now = true;
            if (written) written();
            return;
        }
        if (!silent) dialogs_.error(title, outcome.error);
        // What was to be written is kept with the retry, the entries stay in memory.
        persistence_.saves.failed(SavedFile::playlist, path, outcome.error,
                                  {[this, path, snapshot, title] { write_playlist_file(path, *snapshot, title, true); },
                                   [this, snapshot, title](const std::string& elsewhere) {
                                       return write_playlist_file(elsewhere, *snapshot, title, false);
                                   }});
    };
    file_saves_.request(std::move(write), std::move(done), path);
    // Known at once only where the write runs at once.
    return *done_now;
}

bool Playlist::new_preview_playlist_file(bool silent, std::function<void()> created) {
    const fs::path start(dialog_start());
    const auto chosen = dialogs_.save_file("New Playlist File", start.parent_path().string(), start.filename().string(),
                                           PLAYLIST_FILE_TYPES);
    if (!chosen || chosen->empty()) return false;
    std::string path = *chosen;
    if (fs::path(path).extension().empty()) path += ".json";
    std::string name = fs::path(path).stem().string();
    // The file name gives the playlist its name: "late_show.json" becomes "late show".
    std::replace(name.begin(), name.end(), '_', ' ');
    name = trimmed_text(name);
    if (name.empty()) name = "Default Playlist";
    // The new file takes over the current mode, tempo and peak settings, with no entries; the name
    // is replaced below.
    Json file = file_object(Json::array());
    file["name"] = name;
    return write_playlist_file(path, file, "New Playlist File", silent,
                               [this, path, name, silent, created = std::move(created)] {
                                   // The current playlist is stopped and emptied only once the new
                                   // file is on disk, so a failed write loses nothing.
                                   stop_preview_playlist(false);
                                   preview_playlist_name.set(name);
                                   set_entries(Json::array());
                                   preview_playlist_file.set(path);
                                   persistence_.save_main_config(true);
                                   if (!silent) status_.set("New playlist created: " + file_name_of(path));
                                   if (created) created();
                               });
}

bool Playlist::save_preview_playlist_as(const std::optional<Json>& entries, bool silent) {
    // Built before the dialog opens, so the file holds the entries as they were when saving was
    // asked for.
    const Json file = file_object(entries ? *entries : preview_playlist_entries);
    const fs::path start(dialog_start());
    const auto chosen = dialogs_.save_file("Save Playlist As", start.parent_path().string(), start.filename().string(),
                                           PLAYLIST_FILE_TYPES);
    if (!chosen || chosen->empty()) return false;
    std::string path = *chosen;
    if (fs::path(path).extension().empty()) path += ".json";
    return write_playlist_file(path, file, "Save Playlist As", silent, [this, path, silent] {
        // The path is taken over only after the write succeeds, so a failed save leaves the
        // playlist tied to its former file.
        preview_playlist_file.set(path);
        if (!silent) status_.set("Playlist saved as: " + file_name_of(path));
    });
}

bool Playlist::load_preview_playlist(const std::optional<std::string>& given, bool silent,
                                     std::function<void()> loaded) {
    std::string path;
    if (given) {
        path = *given;
    } else {
        const fs::path start(dialog_start());
        const auto chosen = dialogs_.open_file("Load Playlist", start.string(), PLAYLIST_FILE_TYPES);
        if (!chosen || chosen->empty()) return false;
        path = *chosen;
    }
    // Shared with the completion, which may run after this call has returned and its locals are
    // gone.
    auto done_now = std::make_shared<bool>(false);
    read_in_background<PlaylistRead>(
        file_loads_,
        [path, max_bytes = file_limits.byte_limit(), max_depth = file_limits.depth()](std::string& error) {
            return read_playlist_file(path, max_bytes, max_depth, error);
        },
        [this, path, silent, loaded = std::move(loaded), done_now](std::optional<PlaylistRead>&& file,
                                                                   const std::string& error) mutable {
            if (file && file->over_limit) {
                // A silent load shows neither the question nor the error. Otherwise the error
                // dialog appears only when the limit can't be raised for this file.
                if (!silent && !offer_raised_limit(path, *file->over_limit, error, std::move(loaded)))
                    dialogs_.error("Load Playlist", error);
                return;
            }
            if (!settle_playlist_read(path, silent, file, error)) return;
            *done_now = true;
            if (loaded) loaded();
        });
    // Known at once only where the read runs at once.
    return *done_now;
}

// Parsing and cleaning a long list is the slow part of a load: both stay on the reading thread.
std::optional<Playlist::PlaylistRead> Playlist::read_playlist_file(const std::string& path, std::size_t max_bytes,
                                                                   int max_depth, std::string& error) {
    std::optional<Json> file = read_json_file(path, &error, max_bytes, nullptr, max_depth);
    PlaylistRead read;
    if (!file) {
        // Tells a file too large or too deep from one that fails for another reason. Within both
        // limits the result is empty; beyond either, the needs go back with the error so that
        // raising the limit can be offered.
        const ReadNeeds needs = read_needs(path, max_bytes);
        if (needs.bytes <= max_bytes && needs.depth <= max_depth) return std::nullopt;
        read.over_limit = needs;
        return read;
    }
    if (file->is_object()) {
        // The list is accepted under either key, and "entries" wins when both are there.
        const auto entries = file->contains("entries") ? file->find("entries") : file->find("preview_playlist_entries");
        if (entries != file->end()) {
            read.entries = orvane::clean_preview_playlist_entries(*entries);
            // Counted on the entries as read, since the cleaned list no longer shows which times
            // were too long.
            read.over_ceiling = entries_over_step_ceiling(*entries);
            // Erased after its last use, as the iterator is void from here on. What travels on is
            // a small object with the settings.
            file->erase(entries);
            // The editor's copy is made on this thread too, so the thread that shows the list
            // needn't copy a long one.
            read.entries_copy = read.entries;
            read.cue_names = distinct_cue_names(read.entries);
        }
    }
    read.file = std::move(*file);
    return read;
}

bool Playlist::settle_playlist_read(const std::string& path, bool silent, std::optional<PlaylistRead>& read,
                                    const std::string& error) {
    // The checks come before any change, so a file that can't be used leaves the current playlist
    // untouched and running.
    if (!read) {
        if (!silent) dialogs_.error("Load Playlist", error);
        return false;
    }
    const Json* file = &read->file;
    if (!file->is_object()) {
        if (!silent) dialogs_.warning("Load Playlist", "Playlist file must contain a JSON object.");
        return false;
    }
    stop_preview_playlist(false);
    // A file without a name keeps the current one, while a blank name becomes "Default Playlist".
    std::string name = trimmed_text(text_of(file->value("name", Json(preview_playlist_name.get()))));
    preview_playlist_name.set(name.empty() ? "Default Playlist" : name);
    if (const auto loaded = file->find("mode"); loaded != file->end()) {
        // A mode that can't be read falls back to ms, while a file with no mode keeps the current
        // one. The other settings below are likewise left alone when absent.
        preview_playlist_mode.set(parse_playlist_mode(text_of(*loaded)).value_or(PlaylistMode::ms));
    }
    if (const auto bpm = file->find("bpm"); bpm != file->end()) tempo_.set_global_bpm(*bpm);
    if (const auto v = file->find("peak_threshold"); v != file->end())
        preview_playlist_peak_threshold.set(clamp_real_or(*v, 0.01, 1.0, preview_playlist_peak_threshold.get()));
    if (const auto v = file->find("peak_cooldown_ms"); v != file->end())
        preview_playlist_peak_cooldown_ms.set(clamp_integer_or(*v, 50, 5000, preview_playlist_peak_cooldown_ms.get()));
    if (const auto v = file->find("peak_smooth_ms"); v != file->end())
        preview_playlist_peak_smooth_ms.set(clamp_integer_or(*v, 10, 5000, preview_playlist_peak_smooth_ms.get()));
    replace_entries(std::move(read->entries), std::move(read->entries_copy));
    preview_playlist_file.set(path);
    if (!silent) status_.set("Playlist loaded: " + file_name_of(path));
    // Comes after the loaded message because it replaces it when there is something to report, and
    // it does so for silent loads too.
    report_doubtful_entries(file_name_of(path), read->over_ceiling, read->cue_names);
    return true;
}

// False means only that the limit can't be raised, and the caller then shows the error. Once the
// question has been asked the result is true, even after a cancel, so no second dialog follows.
bool Playlist::offer_raised_limit(const std::string& path, const ReadNeeds& needs, const std::string& error,
                                  std::function<void()> loaded) {
    if (!PlaylistFileLimits::raisable(needs)) return false;
    const auto answer = dialogs_.ask_choice("Load Playlist", error + "\n\n" + file_limits.raise_text(needs),
                                            {"Open With Limit Raised", "Cancel"});
    if (!answer || *answer != 0) return true;
    // Raised before the load is asked for again, as the load reads the limits when it is
    // requested.
    file_limits.raise_for(needs);
    // Kept for the next start; a save that fails says so itself.
    persistence_.save_main_config(true);
    // The new load carries the callback on, so its owner hears of the success just as if the first
    // read had worked.
    load_preview_playlist(path, false, std::move(loaded));
    return true;
}

void Playlist::finish_file_work() {
    file_loads_.finish();
    file_saves_.finish();
}

}  // namespace orvane
