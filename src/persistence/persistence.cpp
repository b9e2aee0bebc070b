#include "persistence/persistence.h"

#include <filesystem>

#include "core/app.h"
#include "persistence/data_folders.h"
#include "persistence/json_io.h"
#include "persistence/main_config.h"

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
    const fs::path path(resolve_user_path(path_text));
    if (path.has_parent_path()) fs::create_directories(path.parent_path());
    std::string error;
    if (!write_text_atomic(path.string(), text, &error)) throw std::runtime_error(error);
}

// A save dialog's choice without an extension gets ".json", as the dialog proposes.
std::string with_json_extension(const std::string& chosen) {
    return fs::path(chosen).has_extension() ? chosen : chosen + ".json";
}

}  // namespace

Json Persistence::main_config_payload() {
    return orvane::main_config_payload(app_);
}

void Persistence::report_failure(const std::string& title, const std::string& text, bool quiet) {
    if (!quiet) app_.dialogs.error(title, text);
}

bool Persistence::write_payload(const std::string& path, Json payload, const std::string& title, bool quiet) {
    try {
        write_file(path, dump_json(payload));
        return true;
    } catch (const std::exception& e) {
        report_failure(title, e.what(), quiet);
    } catch (...) {
        report_failure(title, "Unknown error.", quiet);
    }
    return false;
}

bool Persistence::save_main_config(bool quiet) {
    std::string target;
    Json payload;
    try {
        payload = main_config_payload();
        target = unquoted_text(current_main_config_path);
        if (target.empty()) target = working_main_config_path();
        // A plain save never overwrites the default file.
        if (same_file(target, main_config_path())) target = working_main_config_path();
    } catch (const std::exception& e) {
        report_failure("Save Main Config", e.what(), quiet);
        return false;
    }
    payload["current_main_config_path"] = target;
    if (!write_payload(target, std::move(payload), "Save Main Config", quiet)) return false;
    current_main_config_path = last_saved_main_config_path = target;
    save_last_main_config_pointer(target);
    if (!quiet) app_.status.set("Main config saved: " + file_name(target));
    return true;
}

bool Persistence::save_main_config_as(bool quiet) {
    std::optional<std::string> chosen;
    try {
        const std::string current = unquoted_text(current_main_config_path);
        const std::string proposed = file_name(current.empty() ? working_main_config_path() : current);
        chosen = app_.dialogs.save_file("Save Main Config As", configs_dir(), proposed, MAIN_CONFIG_FILE_TYPES);
    } catch (const std::exception& e) {
        report_failure("Save Main Config As", e.what(), quiet);
        return false;
    }
    if (!chosen || chosen->empty()) return false;
    const std::string target = with_json_extension(*chosen);
    Json payload = main_config_payload();
    payload["current_main_config_path"] = target;
    if (!write_payload(target, std::move(payload), "Save Main Config As", quiet)) return false;
    current_main_config_path = last_saved_main_config_path = target;
    save_last_main_config_pointer(target);
    if (!quiet) app_.status.set("Main config saved as: " + file_name(target));
    return true;
}

bool Persistence::save_main_config_default(bool quiet) {
    std::string target;
    try {
        target = main_config_path();
    } catch (const std::exception& e) {
        report_failure("Set Default Main Config", e.what(), quiet);
        return false;
    }
    if (!write_payload(target, main_config_payload(), "Set Default Main Config", quiet)) return false;
    last_saved_main_config_path = target;
    if (!quiet) app_.status.set("Default main config updated: " + file_name(target));
    return true;
}

bool Persistence::new_main_config(bool quiet) {
    std::optional<std::string> chosen;
    try {
        chosen = app_.dialogs.save_file("New Blank Config", configs_dir(), "new_config.json", MAIN_CONFIG_FILE_TYPES);
    } catch (const std::exception& e) {
        report_failure("New Blank Config", e.what(), quiet);
        return false;
    }
    if (!chosen || chosen->empty()) return false;
    const std::string target = with_json_extension(*chosen);
    try {
        write_file(target, "{}\n");
    } catch (const std::exception& e) {
        report_failure("New Blank Config", e.what(), quiet);
        return false;
    }
    current_main_config_path = last_saved_main_config_path = target;
    save_last_main_config_pointer(target);
    if (!quiet) app_.status.set("Created blank config: " + file_name(target));
    return true;
}

void Persistence::persist_save_on_close_preference() {
    std::vector<std::string> targets;
    try {
        const std::string current = unquoted_text(current_main_config_path);
        targets.push_back(current.empty() ? working_main_config_path() : current);
    } catch (...) {
    }
    try {
        const std::string fallback = main_config_path();
        if (targets.empty() || !same_file(targets.front(), fallback)) targets.push_back(fallback);
    } catch (...) {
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
            data["save_on_close"] = save_on_close.get();
            write_file(path, dump_json(data));
        } catch (...) {  // remembering the choice is best effort at shutdown
        }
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
    std::error_code ec;
    if (!fs::is_regular_file(resolve_user_path(path), ec)) {
        if (!quiet) app_.dialogs.warning("Load Main Config", "No file found: " + file_name(path));
        return false;
    }
    std::string error;
    const auto data = read_json_file(resolve_user_path(path), &error);
    if (!data) {
        report_failure("Load Main Config", error, quiet);
        return false;
    }
    error = apply_main_config(app_, *data);
    if (!error.empty()) {
        report_failure("Load Main Config", error, quiet);
        return false;
    }
    current_main_config_path = last_loaded_main_config_path = path;
    save_last_main_config_pointer(path);
    if (!quiet) app_.status.set("Main config loaded: " + file_name(path));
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
}

}  // namespace orvane
