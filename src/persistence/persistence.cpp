#include "persistence/persistence.h"

#include <filesystem>
#include <stdexcept>
#include <vector>

#include "core/guarded.h"
#include "persistence/data_folders.h"
#include "persistence/file_scope.h"
#include "persistence/json_io.h"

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
    if (!write_text_atomic(path.string(), text, &error)) throw std::runtime_error(error);
}

bool may_write(const std::string& path) {
    return inside_data_folders(path) || operator_chose(path);
}

// A save dialog's choice without an extension gets ".json", as the dialog proposes.
std::string with_json_extension(const std::string& chosen) {
    return fs::path(chosen).has_extension() ? chosen : chosen + ".json";
}

}  // namespace

Json Persistence::main_config_payload() {
    return content_.main_config_payload();
}

void Persistence::report_failure(const std::string& title, const std::string& text, bool quiet) {
    if (!quiet) dialogs_.error(title, text);
}

std::string Persistence::write_config(const std::string& title, bool quiet,
                                      const std::function<std::string()>& choose_target,
                                      const std::function<std::string(const std::string&)>& content,
                                      const std::function<void()>& retry) {
    std::string target;
    std::string reason;
    try {
        target = choose_target();
        if (target.empty()) return "";
        write_file(target, content(target));
        if (retry) saves.saved(SavedFile::main_config);
        kept_settings_ = main_config_payload();
        return target;
    } catch (const std::exception& e) {
        reason = e.what();
    } catch (...) {
        reason = "Unknown error.";
    }
    report_failure(title, reason, quiet);
    // The settings stay as they are in memory; the next try writes them as they are then.
    if (retry && !target.empty()) {
        saves.failed(SavedFile::main_config, target, reason,
                     {retry, [this](const std::string& path) { return save_main_config_to(path); }});
    }
    return "";
}

bool Persistence::save_main_config_to(const std::string& chosen) {
    const std::string target = write_config(
        "Save Main Config As", false, [&] { return with_json_extension(chosen); },
        [&](const std::string& path) { return payload_text(path); }, [this] { save_main_config(true); });
    if (target.empty()) return false;
    became_current(target, "Main config saved as: ", false);
    return true;
}

void Persistence::became_current(const std::string& path, const std::string& message, bool quiet) {
    current_main_config_path = last_saved_main_config_path = path;
    save_last_main_config_pointer(path);
    if (!quiet) status_.set(message + file_name(path));
}

std::string Persistence::payload_text(const std::string& own_path) {
    Json payload = main_config_payload();
    payload["current_main_config_path"] = own_path;
    return dump_json(payload);
}

std::string Persistence::choose_file(const std::string& title, const std::string& proposed) {
    const auto chosen = dialogs_.save_file(title, configs_dir(), proposed, MAIN_CONFIG_FILE_TYPES);
    return chosen && !chosen->empty() ? with_json_extension(*chosen) : "";
}

bool Persistence::save_main_config(bool quiet) {
    const std::string target = write_config(
        "Save Main Config", quiet,
        [&] {
            std::string path = unquoted_text(current_main_config_path);
            if (path.empty()) path = working_main_config_path();
            // A plain save never overwrites the default file, nor a file outside the data
            // folders that the operator did not choose here.
            if (same_file(path, main_config_path()) || !may_write(path)) path = working_main_config_path();
            return path;
        },
        [&](const std::string& path) { return payload_text(path); }, [this] { save_main_config(true); });
    if (target.empty()) return false;
    became_current(target, "Main config saved: ", quiet);
    return true;
}

bool Persistence::save_main_config_as(bool quiet) {
    const std::string target = write_config(
        "Save Main Config As", quiet,
        [&] {
            const std::string current = unquoted_text(current_main_config_path);
            return choose_file("Save Main Config As",
                               file_name(current.empty() ? working_main_config_path() : current));
        },
        [&](const std::string& path) { return payload_text(path); }, [this] { save_main_config(true); });
    if (target.empty()) return false;
    became_current(target, "Main config saved as: ", quiet);
    return true;
}

bool Persistence::save_main_config_default(bool quiet) {
    // The payload names the current file, not the default one.
    const std::string target = write_config(
        "Set Default Main Config", quiet, [] { return main_config_path(); },
        [&](const std::string&) { return dump_json(main_config_payload()); }, nullptr);
    if (target.empty()) return false;
    last_saved_main_config_path = target;
    if (!quiet) status_.set("Default main config updated: " + file_name(target));
    return true;
}

bool Persistence::new_main_config(bool quiet) {
    const std::string target = write_config(
        "New Blank Config", quiet, [&] { return choose_file("New Blank Config", "new_config.json"); },
        [](const std::string&) { return std::string("{}\n"); }, nullptr);
    if (target.empty()) return false;
    became_current(target, "Created blank config: ", quiet);
    return true;
}

void Persistence::persist_save_on_close_preference() {
    std::vector<std::string> targets;
    // Remembering the choice is best effort at shutdown: a step that fails is logged.
    ignoring_failures([&] {
        const std::string current = unquoted_text(current_main_config_path);
        targets.push_back(current.empty() || !may_write(current) ? working_main_config_path() : current);
    });
    ignoring_failures([&] {
        const std::string fallback = main_config_path();
        if (targets.empty() || !same_file(targets.front(), fallback)) targets.push_back(fallback);
    });
    for (const std::string& target : targets) {
        ignoring_failures([&] {
            const std::string path = resolve_user_path(target);
            Json data = Json::object();
            std::error_code ec;
            if (fs::exists(path, ec)) {
                // A file that cannot be read is left as it is rather than replaced by
                // this one member: it may still be mended by hand.
                auto existing = read_json_file(path);
                if (!existing || !existing->is_object()) return;
                data = std::move(*existing);
            }
            data["save_on_close"] = save_on_close.get();
            write_file(target, dump_json(data));
        });
    }
}

bool Persistence::load_main_config(bool quiet, const std::string& requested) {
    std::string path = requested;
    try {
        if (path.empty()) path = main_config_path();
    } catch (const std::exception& e) {
        report_failure("Load Main Config", e.what(), quiet);
        return false;
    }
    // A path the operator gave here, typed or picked, is theirs to use.
    if (!quiet) note_operator_choice(path);
    std::error_code ec;
    if (!fs::is_regular_file(resolve_user_path(path), ec)) {
        if (!quiet) dialogs_.warning("Load Main Config", "No file found: " + file_name(path));
        return false;
    }
    std::string error;
    const auto data = read_json_file(resolve_user_path(path), &error);
    if (!data) {
        report_failure("Load Main Config", error, quiet);
        return false;
    }
    error = content_.apply_main_config(*data);
    if (!error.empty()) {
        report_failure("Load Main Config", file_name(path) + ": " + error, quiet);
        return false;
    }
    current_main_config_path = last_loaded_main_config_path = path;
    save_last_main_config_pointer(path);
    kept_settings_ = main_config_payload();
    if (!quiet) status_.set("Main config loaded: " + file_name(path));
    return true;
}

void Persistence::load_startup_main_config() {
    std::string path;
    try {
        path = startup_main_config_path();
    } catch (...) {
        return;
    }
    load_main_config(true, path);
    // Found or not, these are the settings the operator starts from.
    kept_settings_ = main_config_payload();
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
