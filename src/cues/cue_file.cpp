#include <filesystem>
#include <limits>
#include <memory>
#include <system_error>
#include <vector>

#include "core/guarded.h"
#include "core/text.h"
#include "cues/cue_library.h"
#include "persistence/data_folders.h"
#include "persistence/file_scope.h"
#include "persistence/json_io.h"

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

std::string CueLibrary::session_cues_path() {
    const std::string path = resolved_setting(session_cues_file_path.get());
    if (trimmed_text(session_cues_file_path.get()) != path) session_cues_file_path.set(path);
    if (!exists(path)) write_text_atomic(path, "{}\n");  // a failure leaves it missing
    return path;
}

std::string CueLibrary::session_cues_file_in_use() const {
    return library_file_.empty() ? resolved_setting(session_cues_file_path.get()) : library_file_;
}

std::string CueLibrary::autosave_target() {
    if (autosave_held_) return "";
    if (!library_file_.empty()) return library_file_;
    // Without touching the setting: the save at close comes after the main configuration's.
    return resolved_setting(session_cues_file_path.get());
}

bool CueLibrary::write_library(const std::string& path, bool silent) {
    std::error_code ec;
    const fs::path folder = fs::path(path).parent_path();
    if (!folder.empty()) fs::create_directories(folder, ec);  // the write reports what fails
    std::string error;
    if (write_json_atomic(path, cues_, &error, false, CUE_FILE_MAX_BYTES)) {
        unsaved_changes_ = false;
        persistence_.saves.saved(SavedFile::cues);
        return true;
    }
    library_write_failed(path, error, silent);
    return false;
}

void CueLibrary::library_write_failed(const std::string& path, const std::string& error, bool silent) {
    if (!silent) dialogs_.error("Save Session Cues", error);
    // The library stays in memory; the retry writes it as it is then.
    persistence_.saves.failed(SavedFile::cues, path, error,
                              {[this] { save_session_cues(true); },
                               [this](const std::string& elsewhere) { return save_session_cues(false, elsewhere); }});
}

void CueLibrary::queue_library_save(const std::string& path) {
    // The copy is the interface thread's whole share; serialising and the disk are not.
    auto snapshot = std::make_shared<const Json>(cues_);
    const std::uint64_t changes = change_count_;
    auto write = [path, snapshot = std::move(snapshot)] {
        std::error_code ec;
        const fs::path folder = fs::path(path).parent_path();
        if (!folder.empty()) fs::create_directories(folder, ec);  // the write reports what fails
        SaveOutcome outcome;
        outcome.written = write_json_atomic(path, *snapshot, &outcome.error, false, CUE_FILE_MAX_BYTES);
        return outcome;
    };
    auto done = [this, path, changes](const SaveOutcome& outcome) {
        if (!outcome.written) {
            library_write_failed(path, outcome.error, true);
            return;
        }
        if (changes == change_count_) unsaved_changes_ = false;
        persistence_.saves.saved(SavedFile::cues);
        library_file_ = path;
        lift_hold();
    };
    background_saves_.request(std::move(write), std::move(done));
}

bool CueLibrary::save_session_cues(bool silent, const std::optional<std::string>& path_override) {
    if (!silent || path_override) return save_session_cues_now(silent, path_override);
    const std::string target = autosave_target();
    if (target.empty()) {
        note_held_changes();
        return false;
    }
    queue_library_save(target);
    // Known at once only when the write ran at once; one still running is not written yet.
    return !unsaved_changes_ && file_saved();
}

bool CueLibrary::save_session_cues_now(bool silent, const std::optional<std::string>& path_override) {
    // An automatic save still running reports first, so the files are written in order.
    background_saves_.finish();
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
        target = session_cues_path();
    }
    if (!write_library(target, silent)) return false;
    if (path_override) session_cues_file_path.set(target);
    library_file_ = target;
    lift_hold();
    if (!silent) status_.set("Session cues saved: " + file_name(target));
    return true;
}

bool CueLibrary::save_session_cues_if_changed() {
    background_saves_.finish();
    return unsaved_changes_ ? save_session_cues_now(true, std::nullopt) : true;
}

void CueLibrary::lift_hold() {
    autosave_held_ = false;
    held_file_.clear();
    kept_copy_.clear();
}

void CueLibrary::note_held_changes() {
    if (held_file_.empty()) return;
    persistence_.saves.failed(
        SavedFile::cues, held_file_,
        "it could not be read, so nothing is written to it until you choose to restore the kept copy, start "
        "empty or load another cue file",
        {nullptr, [this](const std::string& elsewhere) { return save_session_cues(false, elsewhere); }});
}

bool CueLibrary::choose_for_unreadable(UnreadableChoice choice) {
    const std::string held = held_file_;
    if (held.empty()) return false;
    switch (choice) {
        case UnreadableChoice::restore_kept_copy: {
            const std::string kept = kept_copy_;
            if (kept.empty() || !load_session_cues(false, kept)) return false;
            // The operator chose: the readable content goes back to its own file.
            session_cues_file_path.set(held);
            return save_session_cues(false, held);
        }
        case UnreadableChoice::start_empty:
            replace_library(Json::object());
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
    const std::string text = "The cue file " + held_file_ + " could not be read" +
                             (kept_copy_.empty() ? std::string() : "; its content is kept in " + kept_copy_) +
                             ". Nothing is written to it until you choose. Closing this question keeps it as it is "
                             "and asks again at the next start.";
    std::vector<std::string> buttons = {"Start Empty", "Load Another..."};
    if (!kept_copy_.empty()) buttons.insert(buttons.begin(), "Restore Kept Copy");
    const auto answer = dialogs_.ask_choice("Cue File Unreadable", text, buttons);
    if (!answer) return;
    const std::size_t offset = kept_copy_.empty() ? 1 : 0;
    choose_for_unreadable(static_cast<UnreadableChoice>(static_cast<std::size_t>(*answer) + offset));
}

bool CueLibrary::load_session_cues(bool silent, const std::optional<std::string>& path_override) {
    // Only a first start, with no file remembered, makes one; a remembered file that is
    // gone is named and made again only when there is new work to save in it.
    const bool remembered = !unquoted_text(session_cues_file_path.get()).empty();
    const std::string path = path_override ? resolved_or_given(*path_override)
                             : remembered  ? resolved_setting(session_cues_file_path.get())
                                           : session_cues_path();
    if (!exists(path)) {
        if (!silent) dialogs_.warning("Load Session Cues", "Cue file not found: " + file_name(path));
        if (silent && !path_override) missing_at_start(path);
        return false;
    }
    std::string error;
    ParseNotes notes;
    std::optional<Json> data = read_json_file(path, &error, CUE_FILE_MAX_BYTES, &notes);
    if (data && !data->is_object()) error = "Cue file must contain a JSON object.";
    if (!data || !data->is_object()) {
        // The next automatic save would replace the file that just failed to load.
        const bool replaced_next = library_file_.empty() ? !path_override : library_file_ == path;
        if (replaced_next && !autosave_held_) keep_unreadable_copy(path, error);
        if (!silent) dialogs_.error("Load Session Cues", error);
        if (silent && !path_override) ask_about_held_file();
        return false;
    }
    replace_library(std::move(*data));
    library_file_ = path;
    lift_hold();
    unsaved_changes_ = false;
    if (path_override) session_cues_file_path.set(path);
    selected_cue_name.set("");
    library_changed.emit();
    if (!silent) status_.set("Session cues loaded: " + file_name(path));
    report_doubtful_records(path, notes);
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
    library_file_ = path;
    status_.set("The cue file " + path +
                " was not found (a drive not mounted, or a home folder moved?). The library starts empty; nothing "
                "is created there unless you save new cues.");
    log_failure("Start-up", "the remembered cue file " + path + " is missing");
}

// An earlier copy with the same bytes is the copy: restarts do not pile them up.
std::optional<std::string> CueLibrary::copy_aside(const std::string& path) {
    std::string original;
    if (const auto bytes = read_text_file(path, nullptr, std::numeric_limits<std::size_t>::max() / 2)) {
        original = *bytes;
    }
    std::error_code ec;
    for (int n = 1; n <= 1000; ++n) {
        const std::string copy = path + ".unreadable" + (n == 1 ? "" : "." + std::to_string(n));
        if (exists(copy)) {
            const auto earlier = read_text_file(copy, nullptr, std::numeric_limits<std::size_t>::max() / 2);
            if (earlier && *earlier == original) return copy;
            continue;  // an earlier copy of other bytes stays as it is
        }
        if (fs::copy_file(path, copy, fs::copy_options::none, ec)) return copy;
        fs::remove(copy, ec);  // a partial copy keeps nothing
        break;
    }
    return std::nullopt;
}

void CueLibrary::keep_unreadable_copy(const std::string& path, const std::string& reason) {
    std::error_code ec;
    // Nothing is copied beside a file outside the data folders the operator did not choose.
    const bool may_copy = (inside_data_folders(path) || operator_chose(path)) && fs::is_regular_file(path, ec);
    const std::optional<std::string> copy = may_copy ? copy_aside(path) : std::nullopt;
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
    if (load_session_cues(false, *chosen)) persistence_.save_main_config(true);
}

void CueLibrary::new_session_cues_file() {
    const std::string current = library_file_.empty() ? resolved_setting(session_cues_file_path.get()) : library_file_;
    const std::optional<std::string> chosen =
        dialogs_.save_file("New Cue File", dialog_folder(), file_name(current), CUE_FILE_TYPES);
    if (!chosen || chosen->empty()) return;
    std::string path = resolved_or_given(*chosen);
    if (!fs::path(path).has_extension()) path += ".json";
    std::error_code ec;
    const fs::path folder = fs::path(path).parent_path();
    if (!folder.empty()) fs::create_directories(folder, ec);
    std::string error;
    if (!write_text_atomic(path, "{}\n", &error)) {
        dialogs_.error("New Cue File", error);
        return;
    }
    session_cues_file_path.set(path);
    library_file_ = path;
    lift_hold();
    replace_library(Json::object());
    builder_cue_name.set("New Cue");
    library_changed.emit();
    if (playlist_entries) playlist_entries() = Json::array();
    selected_cue_name.set("");
    persistence_.save_main_config(true);
    status_.set("Created new cue file: " + file_name(path));
}

}  // namespace orvane
