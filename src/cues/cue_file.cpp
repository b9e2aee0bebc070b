/*
 * Moves the cue library between memory and its session file. Loads and saves are queued as work
 * that holds only copied values, and a completion step then updates the library's state. A change
 * count and a library generation tell that step whether its result still describes what is held.
 * When the file that the next automatic save would replace cannot be read, autosave is held and a
 * copy is put aside until the operator chooses or a load or save succeeds. Limits on size and
 * depth bound reading, and can be raised up to fixed ceilings.
 */
#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "core/guarded.h"
#include "core/text.h"
#include "cues/cue_file_packer.h"
#include "cues/cue_library.h"
#include "persistence/background_read.h"
#include "persistence/data_folders.h"
#include "persistence/json_io.h"
#include "persistence/kept_copy.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;

std::string file_name(const std::string& path) {
    return fs::path(path).filename().string();
}

// "~" expanded and made absolute; the path as given when that fails.
std::string resolved_or_given(const std::string& path) {
    try {
        const std::string resolved = resolve_user_path(path);
        return resolved.empty() ? path : resolved;
    } catch (...) {
        return path;
    }
}

// Looks at the link itself, not its target: a link whose target is gone counts as present, so no
// empty cue file is written in its place.
bool exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

std::string default_session_cues_path() {
    return (fs::path(configs_dir()) / SESSION_CUES_FILE_NAME).string();
}

// The setting resolved: unquoted, "~" expanded and absolute; the default file when it
// is empty or cannot be resolved.
std::string resolved_setting(const std::string& value) {
    const std::string setting = unquoted_text(value);
    std::string path;
    if (!setting.empty()) {
        try {
            path = resolve_user_path(setting);
        } catch (...) {
            path.clear();
        }
    }
    return path.empty() ? default_session_cues_path() : path;
}

}  // namespace

// Ends in one of three ways: missing set, data filled, or error filled. It runs inside the queued
// read, which does not capture the library, so it works from its arguments alone.
CueLibrary::CueFileRead CueLibrary::read_cue_file(const std::string& path, std::size_t max_bytes, int max_depth) {
    CueFileRead read;
    if (!exists(path)) {
        read.missing = true;
        return read;
    }
    CueFilePacker packer(&read.notes.duplicate_keys);
    if (!read_json_events(path, packer, &read.error, max_bytes, &read.notes, max_depth)) {
        // The file is measured only after a failed read. over_limit stays empty when size and
        // depth are within bounds, which separates a damaged file from one that is merely too
        // large or too deep.
        const ReadNeeds needs = read_needs(path, max_bytes);
        if (needs.bytes > max_bytes || needs.depth > max_depth) read.over_limit = needs;
    } else if (!packer.read_object()) {
        read.error = "Cue file must contain a JSON object.";
    } else {
        read.data = packer.take();
    }
    return read;
}

// Clamps before shifting, so a setting of 0 gives 1 MiB (1048576 bytes) and an oversized one gives
// the ceiling.
std::size_t CueLibrary::cue_file_byte_limit() const {
    return static_cast<std::size_t>(std::clamp(cue_file_limit_mib.get(), 1, CUE_FILE_LIMIT_CEILING_MIB)) << 20;
}

// Both needs must fit: a small file nested past the depth ceiling is not offered a raise, since
// raising the size would not open it.
bool CueLibrary::raisable(const ReadNeeds& needs) const {
    const std::uintmax_t ceiling = static_cast<std::uintmax_t>(CUE_FILE_LIMIT_CEILING_MIB) << 20;
    return needs.bytes <= ceiling && needs.depth <= CUE_FILE_DEPTH_CEILING;
}

// Whole mebibytes above what the file takes, and its depth.
void CueLibrary::raise_limits(const ReadNeeds& needs) {
    // The shift drops the part below a mebibyte and the 1 goes above it: 10.5 MiB gives 11, and
    // exactly 10 MiB gives 11 too. At the ceiling itself the sum is one too many, which the min
    // takes back.
    const int mib = static_cast<int>((needs.bytes >> 20) + 1);
    if (mib > cue_file_limit_mib.get()) cue_file_limit_mib.set(std::min(mib, CUE_FILE_LIMIT_CEILING_MIB));
    if (needs.depth > cue_file_depth_limit.get()) cue_file_depth_limit.set(needs.depth);
    // Saved at once, so the raised limits are also there for the next start, when the same file is
    // read again.
    persistence_.save_main_config(true);
}

std::string CueLibrary::raised_limit_text(const ReadNeeds& needs) const {
    // Size is named first; a file over both limits gets the size text, though raise_limits lifts
    // both.
    if (needs.bytes > cue_file_byte_limit()) {
        return "It is " + std::to_string((needs.bytes >> 20) + 1) + " MiB, over the cue file limit of " +
               std::to_string(cue_file_limit_mib.get()) + " MiB. Raising the limit to " +
               std::to_string((needs.bytes >> 20) + 1) +
               " MiB opens it; the console then also writes files that large.";
    }
    return "It nests " + std::to_string(needs.depth) + " levels deep, past the cue file limit of " +
           std::to_string(cue_file_depth_limit.get()) + ". Raising the limit to " + std::to_string(needs.depth) +
           " levels opens it.";
}

// True means the operator was asked, not that the file was opened: Cancel returns true as well, so
// settle_cue_read shows no second dialog. False leaves the plain error to the caller.
bool CueLibrary::offer_raised_limit(const std::string& path, const CueFileRead& read) {
    if (!read.over_limit || !raisable(*read.over_limit)) return false;
    const auto answer =
        dialogs_.ask_choice("Load Session Cues", read.error + "\n\n" + raised_limit_text(*read.over_limit),
                            {"Open With Limit Raised", "Cancel"});
    if (answer && *answer == 0) {
        // The limits go up before the load, because load_session_cues copies them into the read
        // when it queues it.
        raise_limits(*read.over_limit);
        load_session_cues(false, path);
    }
    return true;
}

std::string CueLibrary::session_cues_path() {
    const std::string path = resolved_setting(session_cues_file_path.get());
    // Stores the resolved form back, so later readers of the setting see an absolute path; the
    // comparison avoids a needless change notice.
    if (trimmed_text(session_cues_file_path.get()) != path) session_cues_file_path.set(path);
    if (!exists(path)) write_text_atomic(path, "{}\n");  // a failure leaves it missing
    return path;
}

std::string CueLibrary::session_cues_file_in_use() const {
    return library_file_.empty() ? resolved_setting(session_cues_file_path.get()) : library_file_;
}

// An empty result means no automatic save may run now: either an unreadable file is held, or the
// start-up load has not settled. Callers pass that case to note_held_changes.
std::string CueLibrary::autosave_target() {
    if (autosave_held_ || persistence_.starting_up()) return "";
    if (!library_file_.empty()) return library_file_;
    // Without touching the setting: the save at close comes after the main configuration's.
    return resolved_setting(session_cues_file_path.get());
}

// Hands over two ways to recover: a silent retry that picks its target afresh, and a save to a
// path the operator names, which reports its result and adopts that path.
void CueLibrary::library_write_failed(const std::string& path, const std::string& error, bool silent) {
    if (!silent) dialogs_.error("Save Session Cues", error);
    // The library stays in memory; the retry writes it as it is then.
    persistence_.saves.failed(SavedFile::cues, path, error,
                              {[this] { save_session_cues(true); },
                               [this](const std::string& elsewhere) { return save_session_cues(false, elsewhere); }});
}

std::shared_ptr<const bool> CueLibrary::queue_library_save(const std::string& path, bool silent, bool adopt,
                                                           bool line_end) {
    // The copy (names, and the records shared) is the interface thread's whole share;
    // decoding, serialising and the disk are not.
    auto snapshot = std::make_shared<const PackedCues>(cues_);
    // Set by the completion step alone. A caller that reads it straight after queuing sees true
    // only if the write has already ended well, and false can mean still running.
    auto written = std::make_shared<bool>(false);
    // Both numbers belong to the snapshot. If it was taken at change 7 and a cue is stored during
    // the write, the count is 8 at completion and the library stays marked unsaved, as the file
    // lacks that cue.
    const std::uint64_t changes = change_count_;
    const std::uint64_t generation = library_generation_;
    // Captures no this: the worker sees the shared snapshot and plain values, including the byte
    // limit as it stood at queuing, so the interface thread may go on editing cues.
    auto write = [path, line_end, limit = cue_file_byte_limit(), snapshot = std::move(snapshot)] {
        std::error_code ec;
        const fs::path folder = fs::path(path).parent_path();
        if (!folder.empty()) fs::create_directories(folder, ec);  // the write reports what fails
        SaveOutcome outcome;
        std::string text = snapshot->file_text();
        if (line_end) text += '\n';
        outcome.written = write_readable_text_atomic(path, text, &outcome.error, limit);
        return outcome;
    };
    auto done = [this, path, silent, adopt, changes, generation, written](const SaveOutcome& outcome) {
        // A load replaced the library meanwhile: what was written, or not, is no longer held.
        if (generation != library_generation_) {
            // The failure is still reported, but the retry is not registered: it would write the
            // new library and not the one that was lost.
            if (!outcome.written) replaced_library_not_saved(path, outcome.error);
            return;
        }
        if (!outcome.written) {
            library_write_failed(path, outcome.error, silent);
            return;
        }
        *written = true;
        if (changes == change_count_) unsaved_changes_ = false;
        persistence_.saves.saved(SavedFile::cues);
        // The file becomes the autosave target, the hold ends and the setting is adopted only
        // after a good write; a failed one leaves these three as they were.
        library_file_ = path;
        lift_hold();
        if (adopt) session_cues_file_path.set(path);
        if (!silent) status_.set("Session cues saved: " + file_name(path));
    };
    background_saves_.request(std::move(write), std::move(done), path);
    return written;
}

void CueLibrary::replaced_library_not_saved(const std::string& path, const std::string& error) {
    const std::string text = "Cue file " + file_name(path) + " not saved before another library was loaded: " + error;
    status_.set(text);
    log_failure("Saving", text);
}

bool CueLibrary::save_session_cues(bool silent, const std::optional<std::string>& path_override) {
    // Only plain automatic saves go on from here. An explicit save or a named path takes the other
    // route, which can settle on a different target.
    if (!silent || path_override) return save_session_cues_now(silent, path_override);
    const std::string target = autosave_target();
    if (target.empty()) {
        note_held_changes();
        return false;
    }
    queue_library_save(target, true, false);
    // Known at once only when the write ran at once; one still running is not written yet.
    return !unsaved_changes_ && file_saved();
}

bool CueLibrary::save_session_cues_now(bool silent, const std::optional<std::string>& path_override) {
    std::string target;
    if (path_override) {
        target = resolved_or_given(*path_override);
    } else if (silent) {
        target = autosave_target();
        if (target.empty()) {
            note_held_changes();
            return false;
        }
    } else {
        // An explicit save goes to the file in the setting, not to library_file_, and is not
        // stopped by a hold; its success lifts the hold.
        target = resolved_setting(session_cues_file_path.get());
        if (trimmed_text(session_cues_file_path.get()) != target) session_cues_file_path.set(target);
    }
    // Known at once only where the write runs at once; else its outcome is reported when it ends.
    return *queue_library_save(target, silent, path_override.has_value());
}

bool CueLibrary::save_session_cues_if_changed() {
    // Earlier writes must end first, since their completion may clear unsaved_changes_ and make
    // another save needless.
    background_saves_.finish();
    if (!unsaved_changes_) return true;
    save_session_cues_now(true, std::nullopt);
    // At close the outcome is waited for: the close question needs it.
    background_saves_.finish();
    return !unsaved_changes_ && file_saved();
}

void CueLibrary::finish_file_work() {
    // Loads go first because settling one can queue a save: restoring a kept copy writes it back
    // from the load's callback. In the other order that save could still be open on return.
    background_loads_.finish();
    background_saves_.finish();
}

// The four fields describe one hold and are cleared together; a leftover path would make
// ask_about_held_file ask about a file that is no longer held.
void CueLibrary::lift_hold() {
    autosave_held_ = false;
    held_file_.clear();
    kept_copy_.clear();
    held_needs_.reset();
}

void CueLibrary::note_held_changes() {
    // Before the start-up file is in, a save would replace it with what little is held.
    if (persistence_.starting_up()) {
        // Deferred until the start-up load has settled; by then autosave_target can name a file,
        // or the hold is known.
        persistence_.after_start_up("cues", [this] { save_session_cues(true); });
        return;
    }
    if (held_file_.empty()) return;
    // The retry in place is null on purpose: it would overwrite the unreadable file. Only saving
    // elsewhere is offered until the operator chooses.
    persistence_.saves.failed(
        SavedFile::cues, held_file_, held_file_reason("cue file"),
        {nullptr, [this](const std::string& elsewhere) { return save_session_cues(false, elsewhere); }});
}

bool CueLibrary::choose_for_unreadable(UnreadableChoice choice) {
    // Copied, because a successful load or save clears held_file_ through lift_hold while this
    // path is still needed.
    const std::string held = held_file_;
    if (held.empty()) return false;
    switch (choice) {
        case UnreadableChoice::restore_kept_copy: {
            const std::string kept = kept_copy_;
            if (kept.empty()) return false;
            // Refused for its size or depth alone: the operator's choice raises the limit.
            if (held_needs_ && raisable(*held_needs_)) raise_limits(*held_needs_);
            // The operator chose: the readable content goes back to its own file.
            load_session_cues(false, kept, [this, held] {
                session_cues_file_path.set(held);
                save_session_cues(false, held);
            });
            return held_file_.empty();
        }
        case UnreadableChoice::start_empty:
            // The library is emptied in memory before the write, and the hold ends only when the
            // empty file is written. If that fails, automatic saves stay off.
            replace_library(PackedCues());
            library_changed.emit();
            return save_session_cues(false, held);
        case UnreadableChoice::load_another:
            load_session_cues_from_file();
            return held_file_.empty();
    }
    return false;
}

void CueLibrary::ask_about_held_file() {
    if (held_file_.empty()) return;
    // Offers the raised limit only when size or depth was the reason and both fit the ceilings;
    // otherwise the button and the text speak of the copy alone.
    const bool over_limit = held_needs_ && raisable(*held_needs_);
    const auto choice =
        ask_held_file_choice(dialogs_, {"Cue File Unreadable", "cue file", held_file_, kept_copy_,
                                        over_limit ? "Open Kept Copy With Limit Raised" : "Restore Kept Copy",
                                        over_limit ? "\n\n" + raised_limit_text(*held_needs_) : std::string()});
    if (choice) choose_for_unreadable(*choice);
}

bool CueLibrary::load_session_cues(bool silent, const std::optional<std::string>& path_override,
                                   std::function<void()> loaded) {
    // Only a first start, with no file remembered, makes one; a remembered file that is
    // gone is named and made again only when there is new work to save in it.
    const bool remembered = !unquoted_text(session_cues_file_path.get()).empty();
    const bool first_file = !path_override && !remembered;
    const std::string path =
        path_override ? resolved_or_given(*path_override) : resolved_setting(session_cues_file_path.get());
    if (first_file && trimmed_text(session_cues_file_path.get()) != path) session_cues_file_path.set(path);
    // A silent load with no path given is treated as the start-up load, with its own way of
    // settling below.
    const bool at_start = silent && !path_override;
    auto done = std::make_shared<bool>(false);
    read_in_background<CueFileRead>(
        background_loads_,
        [path, first_file, max_bytes = cue_file_byte_limit(), max_depth = cue_file_depth_limit.get()](std::string&) {
            // Creating the file belongs to the queued work as well, so a slow disk does not hold
            // up the interface thread.
            if (first_file && !exists(path)) write_text_atomic(path, "{}\n");  // a failure leaves it missing
            return read_cue_file(path, max_bytes, max_depth);
        },
        [this, path, silent, at_start, adopt = path_override.has_value(), loaded = std::move(loaded), done](
            std::optional<CueFileRead>&& read, const std::string&) {
            if (at_start) {
                // The start-up load settles either way: what waits for it goes on.
                *done = read && settle_start_up_read(path, std::move(*read));
                // Runs after a failure too, unlike the callback further down, which runs only when
                // the cues were taken in.
                if (loaded) loaded();
                return;
            }
            if (!read || !settle_cue_read(path, silent, adopt, std::move(*read))) return;
            *done = true;
            if (loaded) loaded();
        });
    // Known at once only where the read runs at once.
    return *done;
}

// Merges cues captured during start-up into the loaded library. If the file is missing or
// unreadable the library is not replaced, so those cues simply stay where they are.
bool CueLibrary::settle_start_up_read(const std::string& path, CueFileRead read) {
    // Cues captured while the start-up file was still being read are the operator's work too.
    std::vector<std::pair<std::string, Json>> meanwhile;
    // Collected before settling, because a good read replaces the library and would drop them.
    for (const std::string& name : persistence_.starting_up() ? cue_names() : std::vector<std::string>{}) {
        if (std::optional<Json> record = find_cue(name)) meanwhile.emplace_back(name, std::move(*record));
    }
    if (!settle_cue_read(path, true, false, std::move(read))) return false;
    const ChangeBatch batch(*this);
    for (auto& [name, record] : meanwhile) {
        std::string free = name;
        // The cue from the file keeps its name and the captured one gives way: with "Intro" and
        // "Intro 2" both taken, the new cue becomes "Intro 3".
        for (int n = 2; has_cue(free); ++n) free = name + " " + std::to_string(n);
        if (record.is_object() && record.contains("name")) record["name"] = free;
        store_cue(free, std::move(record));
    }
    return true;
}

// Judges a finished read and is the point where loaded cues enter the library. Nothing is replaced
// unless data is present, so a missing or unreadable file leaves the cues in memory alone.
bool CueLibrary::settle_cue_read(const std::string& path, bool silent, bool adopt, CueFileRead read) {
    if (read.missing) {
        if (!silent) dialogs_.warning("Load Session Cues", "Cue file not found: " + file_name(path));
        if (silent && !adopt) missing_at_start(path);
        return false;
    }
    if (!read.data) {
        // The next automatic save would replace the file that just failed to load.
        const bool replaced_next = library_file_.empty() ? !adopt : library_file_ == path;
        // A hold already in place keeps its own file and copy; a later failure must not overwrite
        // them.
        if (replaced_next && !autosave_held_) {
            keep_unreadable_copy(path, read.error);
            held_needs_ = read.over_limit;
        }
        if (!silent && !offer_raised_limit(path, read)) dialogs_.error("Load Session Cues", read.error);
        if (silent && !adopt) ask_about_held_file();
        return false;
    }
    replace_library(std::move(*read.data));
    library_file_ = path;
    lift_hold();
    // Cleared after the replacement, since memory and file now agree; the notice goes out last,
    // when path, hold and selection are already settled.
    unsaved_changes_ = false;
    if (adopt) session_cues_file_path.set(path);
    selected_cue_name.set("");
    library_changed.emit();
    if (!silent) status_.set("Session cues loaded: " + file_name(path));
    // Comes after the loaded message, so that a note about changed records is the status text that
    // remains.
    report_doubtful_records(path, read.notes);
    return true;
}

void CueLibrary::report_doubtful_records(const std::string& path, const ParseNotes& notes) {
    std::string text = notes.text();
    if (text.empty()) return;
    text = "Cue file " + file_name(path) + " loaded with changes: " + text + ".";
    status_.set(text);
    log_failure("Reading the cue file", text);
}

void CueLibrary::missing_at_start(const std::string& path) {
    // Remembering the path lets the first real change write the file again at the same place, once
    // its drive or folder is back.
    library_file_ = path;
    status_.set("The cue file " + path +
                " was not found (a drive not mounted, or a home folder moved?). The library starts empty; nothing "
                "is created there unless you save new cues.");
    log_failure("Start-up", "the remembered cue file " + path + " is missing");
}

void CueLibrary::keep_unreadable_copy(const std::string& path, const std::string& reason) {
    const std::optional<std::string> copy = keep_copy_aside(path);
    // Set whether or not the copy was made. An empty kept_copy_ then makes the restore choice
    // return false.
    autosave_held_ = true;
    held_file_ = path;
    kept_copy_ = copy.value_or("");
    log_failure("Reading the cue file", reason);
    if (copy) {
        status_.set("Cue file " + file_name(path) + " could not be read; its content is kept in " + file_name(*copy) +
                    ". Nothing is written to it until you choose.");
        return;
    }
    status_.set("Cue file " + file_name(path) +
                " could not be read nor copied aside; cue changes are not saved until a cue file is loaded, "
                "saved or created.");
}

std::string CueLibrary::dialog_folder() {
    const std::string current = library_file_.empty() ? resolved_setting(session_cues_file_path.get()) : library_file_;
    std::error_code ec;
    const fs::path folder = fs::path(current).parent_path();
    if (!folder.empty() && fs::is_directory(folder, ec)) return folder.string();
    return configs_dir();
}

void CueLibrary::load_session_cues_from_file() {
    const std::optional<std::string> chosen = dialogs_.open_file("Load Cue File", dialog_folder(), CUE_FILE_TYPES);
    if (!chosen || chosen->empty()) return;
    // Saved only after the load succeeded, so the configuration does not remember a file that
    // could not be opened.
    load_session_cues(false, *chosen, [this] { persistence_.save_main_config(true); });
}

void CueLibrary::new_session_cues_file() {
    const std::string current = library_file_.empty() ? resolved_setting(session_cues_file_path.get()) : library_file_;
    const std::optional<std::string> chosen =
        dialogs_.save_file("New Cue File", dialog_folder(), file_name(current), CUE_FILE_TYPES);
    if (!chosen || chosen->empty()) return;
    std::string path = resolved_or_given(*chosen);
    // "show" becomes "show.json", while "show.cues" keeps its own ending.
    if (!fs::path(path).has_extension()) path += ".json";
    session_cues_file_path.set(path);
    library_file_ = path;
    lift_hold();
    // Must come before the save is queued, so that the snapshot is the empty library and carries
    // its generation; otherwise the completion would treat the new file as belonging to a replaced
    // library.
    replace_library(PackedCues());
    builder_cue_name.set("New Cue");
    library_changed.emit();
    if (playlist_entries) playlist_entries() = Json::array();
    selected_cue_name.set("");
    // Written off the interface thread; a failure is named like every failed save.
    unsaved_changes_ = true;
    // Raised before queuing for the same reason: the save notes the count with this change in it
    // and can clear the unsaved mark.
    ++change_count_;
    // A new file reads "{}" and a line end, as one made by hand would.
    queue_library_save(path, false, true, true);
    persistence_.save_main_config(true);
    if (file_saved()) status_.set("Created new cue file: " + file_name(path));
}

}  // namespace orvane
