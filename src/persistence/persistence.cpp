#include "persistence/persistence.h"

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <vector>

#include "core/guarded.h"
#include "persistence/background_read.h"
#include "persistence/data_folders.h"
#include "persistence/file_scope.h"
#include "persistence/json_io.h"
#include "persistence/kept_copy.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;

std::string file_name(const std::string& path) {
    return fs::path(path).filename().string();
}

bool same_file(const std::string& a, const std::string& b) {
    return lower_text(resolve_user_path(a)) == lower_text(resolve_user_path(b));
}

// Makes the file's folder, then writes text atomically; throws with the reason.
void write_file(const std::string& path_text, const std::string& text) {
    // Links are left to the writer, which follows only those that stay in the data folders.
    std::string expanded = unquoted_text(path_text);
    if (expanded == "~" || expanded.rfind("~/", 0) == 0) expanded = home_folder() + expanded.substr(1);
    const fs::path path = fs::absolute(expanded).lexically_normal();
    if (path.has_parent_path()) fs::create_directories(path.parent_path());
    std::string error;
    if (!write_readable_text_atomic(path.string(), text, &error, JSON_MAX_FILE_BYTES)) throw std::runtime_error(error);
}

bool may_write(const std::string& path) {
    return inside_data_folders(path) || operator_chose(path);
}

// Writes only save_on_close into the current (or working) and the default file; false,
// with error, when one of them was not written.
bool write_save_on_close(const std::string& current, bool keep, std::string& error) {
    std::vector<std::string> targets;
    const auto noted = [&error](const char* step, const std::exception& e) {
        error += std::string(error.empty() ? "" : "; ") + step + ": " + e.what();
    };
    try {
        targets.push_back(current.empty() || !may_write(current) ? working_main_config_path() : current);
    } catch (const std::exception& e) {
        noted("finding the current file", e);
    }
    try {
        const std::string fallback = main_config_path();
        if (targets.empty() || !same_file(targets.front(), fallback)) targets.push_back(fallback);
    } catch (const std::exception& e) {
        noted("finding the default file", e);
    }
    for (const std::string& target : targets) {
        try {
            const std::string path = resolve_user_path(target);
            Json data = Json::object();
            std::error_code ec;
            if (fs::exists(path, ec)) {
                // A file that cannot be read is left as it is rather than replaced by
                // this one member: it may still be mended by hand.
                auto existing = read_json_file(path);
                if (!existing || !existing->is_object()) continue;
                data = std::move(*existing);
            }
            data["save_on_close"] = keep;
            write_file(target, dump_json(data));
        } catch (const std::exception& e) {
            noted(target.c_str(), e);
        }
    }
    return error.empty();
}

// A save dialog's choice without an extension gets ".json", as the dialog proposes.
std::string with_json_extension(const std::string& chosen) {
    return fs::path(chosen).has_extension() ? chosen : chosen + ".json";
}

}  // namespace

Json Persistence::main_config_payload() {
    return content_.main_config_payload();
}

void Persistence::write_operator_choices(std::function<void()> write) {
    auto job = [write = std::move(write)] {
        write();  // names its own failure in the log
        return SaveOutcome{true, ""};
    };
    config_saves_.request(std::move(job), nullptr, "operator_chosen_paths");
}

void Persistence::report_failure(const std::string& title, const std::string& text, bool quiet) {
    if (!quiet) dialogs_.error(title, text);
}

bool Persistence::write_config(const std::string& title, bool quiet, const std::function<std::string()>& choose_target,
                               const std::function<Json(const std::string&)>& content,
                               const std::function<void()>& retry, std::function<void(const std::string&)> written) {
    std::string target;
    try {
        target = choose_target();
    } catch (const std::exception& e) {
        report_failure(title, e.what(), quiet);
        return false;
    }
    if (target.empty()) return false;
    if (refused_by_hold(target, quiet)) return false;
    // The snapshot is the interface thread's share; serialising and the disk are not.
    auto text = std::make_shared<const Json>(content(target));
    Json settings = main_config_payload();
    auto done_now = std::make_shared<bool>(false);
    auto write = [target, text] {
        SaveOutcome outcome;
        try {
            // A blank configuration is written as it always was, with its line end.
            write_file(target, text->is_object() && text->empty() ? std::string("{}\n") : dump_json(*text));
            outcome.written = true;
        } catch (const std::exception& e) {
            outcome.error = e.what();
        }
        return outcome;
    };
    auto done = [this, title, quiet, target, retry, written = std::move(written), settings = std::move(settings),
                 done_now](const SaveOutcome& outcome) {
        if (outcome.written) {
            if (retry) saves.saved(SavedFile::main_config);
            // The operator wrote over the held file on purpose: it is theirs again.
            if (!held_config_.empty() && same_file(target, held_config_)) lift_config_hold();
            kept_settings_ = settings;
            *done_now = true;
            if (written) written(target);
            return;
        }
        report_failure(title, outcome.error, quiet);
        // The settings stay as they are in memory; the next try writes them as they are then.
        if (retry) {
            saves.failed(SavedFile::main_config, target, outcome.error,
                         {retry, [this](const std::string& path) { return save_main_config_to(path); }});
        }
    };
    config_saves_.request(std::move(write), std::move(done), target);
    // Known at once only where the write runs at once; else its outcome is reported when it ends.
    return *done_now;
}

bool Persistence::save_main_config_to(const std::string& chosen) {
    return write_config(
        "Save Main Config As", false, [&] { return with_json_extension(chosen); },
        [&](const std::string& path) { return payload_for(path); }, [this] { save_main_config(true); },
        [this](const std::string& target) { became_current(target, "Main config saved as: ", false); });
}

void Persistence::became_current(const std::string& path, const std::string& message, bool quiet) {
    current_main_config_path = last_saved_main_config_path = path;
    save_last_main_config_pointer(path);
    if (!quiet) status_.set(message + file_name(path));
}

Json Persistence::payload_for(const std::string& own_path) {
    Json payload = main_config_payload();
    payload["current_main_config_path"] = own_path;
    return payload;
}

std::string Persistence::choose_file(const std::string& title, const std::string& proposed) {
    const auto chosen = dialogs_.save_file(title, configs_dir(), proposed, MAIN_CONFIG_FILE_TYPES);
    return chosen && !chosen->empty() ? with_json_extension(*chosen) : "";
}

bool Persistence::save_main_config(bool quiet) {
    // Before the start-up file is in, the running settings would replace it with defaults.
    if (quiet && starting_up_) {
        after_start_up("main config", [this] { save_main_config(true); });
        return false;
    }
    return write_config(
        "Save Main Config", quiet,
        [&] {
            std::string path = unquoted_text(current_main_config_path);
            if (path.empty()) path = working_main_config_path();
            // A plain save never overwrites the default file, nor a file outside the data
            // folders that the operator did not choose here.
            if (same_file(path, main_config_path()) || !may_write(path)) path = working_main_config_path();
            return path;
        },
        [&](const std::string& path) { return payload_for(path); }, [this] { save_main_config(true); },
        [this, quiet](const std::string& target) { became_current(target, "Main config saved: ", quiet); });
}

bool Persistence::save_main_config_as(bool quiet) {
    return write_config(
        "Save Main Config As", quiet,
        [&] {
            const std::string current = unquoted_text(current_main_config_path);
            return choose_file("Save Main Config As",
                               file_name(current.empty() ? working_main_config_path() : current));
        },
        [&](const std::string& path) { return payload_for(path); }, [this] { save_main_config(true); },
        [this, quiet](const std::string& target) { became_current(target, "Main config saved as: ", quiet); });
}

bool Persistence::save_main_config_default(bool quiet) {
    // The payload names the current file, not the default one.
    return write_config(
        "Set Default Main Config", quiet, [] { return main_config_path(); },
        [&](const std::string&) { return main_config_payload(); }, nullptr,
        [this, quiet](const std::string& target) {
            last_saved_main_config_path = target;
            if (!quiet) status_.set("Default main config updated: " + file_name(target));
        });
}

bool Persistence::new_main_config(bool quiet) {
    return write_config(
        "New Blank Config", quiet, [&] { return choose_file("New Blank Config", "new_config.json"); },
        [](const std::string&) { return Json::object(); }, nullptr,
        [this, quiet](const std::string& target) { became_current(target, "Created blank config: ", quiet); });
}

void Persistence::persist_save_on_close_preference() {
    // Read, merged and written off the interface thread; close waits for it.
    auto write = [current = unquoted_text(current_main_config_path), keep = save_on_close.get()] {
        SaveOutcome outcome;
        outcome.written = write_save_on_close(current, keep, outcome.error);
        return outcome;
    };
    auto done = [](const SaveOutcome& outcome) {
        if (!outcome.written) log_failure("Remembering save on close", outcome.error);
    };
    config_saves_.request(std::move(write), std::move(done), "save_on_close");
}

Persistence::ConfigRead Persistence::read_config(const std::string& path) {
    ConfigRead read;
    std::error_code ec;
    if (!fs::is_regular_file(resolve_user_path(path), ec)) {
        read.missing = true;
        return read;
    }
    read.data = read_json_file(resolve_user_path(path), &read.error);
    return read;
}

std::string Persistence::load_target(bool quiet, const std::string& requested) {
    std::string path = requested;
    try {
        if (path.empty()) path = main_config_path();
    } catch (const std::exception& e) {
        report_failure("Load Main Config", e.what(), quiet);
        return "";
    }
    // A path the operator gave here, typed or picked, is theirs to use.
    if (!quiet) note_operator_choice(path);
    return path;
}

bool Persistence::load_main_config(bool quiet, const std::string& requested, std::function<void()> loaded) {
    if (quiet) return load_main_config_now(quiet, requested);
    const std::string path = load_target(quiet, requested);
    if (path.empty()) return false;
    auto done_now = std::make_shared<bool>(false);
    read_in_background<ConfigRead>(
        config_loads_, [path](std::string&) { return read_config(path); },
        [this, quiet, path, loaded = std::move(loaded), done_now](std::optional<ConfigRead>&& read,
                                                                  const std::string&) {
            if (!read || !settle_config_read(quiet, path, std::move(*read))) return;
            *done_now = true;
            if (loaded) loaded();
        });
    // Known at once only where the read runs at once.
    return *done_now;
}

bool Persistence::load_main_config_now(bool quiet, const std::string& requested) {
    const std::string path = load_target(quiet, requested);
    return !path.empty() && settle_config_read(quiet, path, read_config(path));
}

bool Persistence::settle_config_read(bool quiet, const std::string& path, ConfigRead read) {
    if (read.missing) {
        if (!quiet) dialogs_.warning("Load Main Config", "No file found: " + file_name(path));
        return false;
    }
    if (!read.data) {
        if (quiet && held_config_.empty()) hold_unreadable_config(path, read.error);
        report_failure("Load Main Config", read.error, quiet);
        return false;
    }
    const std::string error = content_.apply_main_config(*read.data);
    if (!error.empty()) {
        report_failure("Load Main Config", file_name(path) + ": " + error, quiet);
        return false;
    }
    current_main_config_path = last_loaded_main_config_path = path;
    save_last_main_config_pointer(path);
    kept_settings_ = main_config_payload();
    // Another file is in use now: the held one is left as it is, and no longer asked about.
    if (!held_config_.empty() && !same_file(path, held_config_)) lift_config_hold();
    if (!quiet) status_.set("Main config loaded: " + file_name(path));
    return true;
}

bool Persistence::refused_by_hold(const std::string& target, bool quiet) {
    // Only the operator's own save may write over a file that could not be read.
    if (!quiet || held_config_.empty() || !same_file(target, held_config_)) return false;
    saves.failed(SavedFile::main_config, target, held_file_reason("main configuration"),
                 {nullptr, [this](const std::string& path) { return save_main_config_to(path); }});
    return true;
}

void Persistence::hold_unreadable_config(const std::string& path, const std::string& reason) {
    held_config_ = path;
    kept_config_copy_ = keep_copy_aside(path).value_or("");
    log_failure("Reading the main config", reason);
    status_.set(
        "Main config " + file_name(path) + " could not be read" +
        (kept_config_copy_.empty() ? std::string() : "; its content is kept in " + file_name(kept_config_copy_)) +
        ". Nothing is written to it until you choose.");
}

void Persistence::lift_config_hold() {
    held_config_.clear();
    kept_config_copy_.clear();
}

bool Persistence::choose_for_unreadable_config(HeldFileChoice choice) {
    const std::string held = held_config_;
    if (held.empty()) return false;
    switch (choice) {
        case HeldFileChoice::restore_kept_copy:
            // The readable content goes back to its own file, which becomes the current one.
            if (kept_config_copy_.empty() || !load_main_config_now(false, kept_config_copy_)) return false;
            return save_main_config_to(held);
        case HeldFileChoice::start_empty:
            return save_main_config_to(held);
        case HeldFileChoice::load_another: {
            const auto chosen = dialogs_.open_file("Load Main Config", configs_dir(), MAIN_CONFIG_FILE_TYPES);
            if (!chosen || chosen->empty()) return false;
            return load_main_config(false, *chosen);
        }
    }
    return false;
}

void Persistence::ask_about_held_config() {
    if (held_config_.empty()) return;
    const auto choice = ask_held_file_choice(
        dialogs_, {"Main Config Unreadable", "main configuration", held_config_, kept_config_copy_});
    if (choice) choose_for_unreadable_config(*choice);
}

void Persistence::finish_file_work() {
    config_loads_.finish();
    config_saves_.finish();
}

void Persistence::load_startup_main_config(const std::string& given, std::function<void()> settled) {
    struct StartupRead {
        std::string path;
        ConfigRead read;
    };
    const bool quiet = given.empty();
    const std::string requested = quiet ? given : load_target(false, given);
    read_in_background<StartupRead>(
        config_loads_,
        [requested](std::string& error) -> std::optional<StartupRead> {
            StartupRead found;
            try {
                // Finding the stored file reads the pointer and the candidates: disk work too.
                found.path = requested.empty() ? startup_main_config_path() : requested;
            } catch (const std::exception& e) {
                error = e.what();
                return std::nullopt;
            }
            found.read = read_config(found.path);
            return found;
        },
        [this, quiet, settled = std::move(settled)](std::optional<StartupRead>&& found, const std::string& error) {
            if (found) {
                settle_config_read(quiet, found->path, std::move(found->read));
            } else {
                log_failure("Start-up", "no main config could be found: " + error);
            }
            // Found or not, these are the settings the operator starts from.
            if (quiet) kept_settings_ = main_config_payload();
            ask_about_held_config();
            if (settled) settled();
        });
}

void Persistence::end_start_up() {
    starting_up_ = false;
    auto waiting = std::move(after_start_up_);
    after_start_up_.clear();
    for (auto& [key, run] : waiting) ignoring_failures(run);
}

void Persistence::after_start_up(const std::string& key, std::function<void()> run) {
    if (!starting_up_) {
        run();
        return;
    }
    for (auto& [waiting_key, waiting] : after_start_up_) {
        if (waiting_key == key) {
            waiting = std::move(run);
            return;
        }
    }
    after_start_up_.emplace_back(key, std::move(run));
}

bool Persistence::settings_changed() {
    // Where the settings live and where the windows stand are not settings a load loses.
    const auto settings_of = [](Json payload) {
        if (payload.is_object()) {
            payload.erase("current_main_config_path");
            payload.erase("window_geometry");
        }
        return payload;
    };
    return !kept_settings_.is_null() && settings_of(main_config_payload()) != settings_of(kept_settings_);
}

}  // namespace orvane
