/*
 * Builds the paths of the console's data folders under Documents in the home folder and picks the
 * main configuration to start with. The folder functions create the folder they name, so asking
 * for a path can touch the disk and throw. Start-up tries the saved pointer first, then a path
 * named inside an existing candidate configuration, then the first candidate that exists, and last
 * the default file.
 */
#include "persistence/data_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

#include "core/constants.h"
#include "core/guarded.h"
#include "persistence/file_scope.h"
#include "persistence/json_io.h"

namespace orvane {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view POINTER_FILE = "last_main_config_path.txt";
constexpr std::string_view LAST_RESORT_CONFIG = "v7_main_config - Defaults.json";

bool is_file(const std::string& path) {
    std::error_code ec;
    // With an error code given, a path that cannot be examined counts as no file instead of
    // throwing.
    return !path.empty() && fs::is_regular_file(path, ec);
}

std::string ensure_dir(const fs::path& dir) {
    fs::create_directories(dir);  // throws when the folder cannot be made
    return dir.string();
}

}  // namespace

std::string home_folder() {
    // An empty HOME counts as unset; the password database is asked next, and the current folder
    // is the last choice.
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
    return ".";
}

std::string resolve_user_path(const std::string& path) {
    std::string expanded = path;
    // With a home of /home/u, "~/a" becomes "/home/u" plus "/a". "~bob/a" is not expanded and is
    // read as a relative path.
    if (expanded == "~" || expanded.rfind("~/", 0) == 0) expanded = home_folder() + expanded.substr(1);
    std::error_code ec;
    // Links are resolved in the part of the path that exists, so the file itself need not be there
    // yet. If that fails, the path is only made absolute and tidied as text.
    fs::path resolved = fs::weakly_canonical(fs::absolute(expanded, ec), ec);
    if (ec) resolved = fs::absolute(expanded, ec).lexically_normal();
    return resolved.string();
}

std::string app_data_dir() {
    return ensure_dir(fs::path(home_folder()) / "Documents" / std::string(DOCUMENTS_FOLDER_NAME));
}

std::string app_subdir(std::string_view name) {
    return ensure_dir(fs::path(app_data_dir()) / std::string(name));
}
std::string defaults_dir() {
    return app_subdir(DEFAULTS_SUBDIR);
}
std::string configs_dir() {
    return app_subdir(CONFIG_SUBDIR);
}
std::string midi_dir() {
    return app_subdir(MIDI_SUBDIR);
}

std::string main_config_path() {
    const std::string path = (fs::path(defaults_dir()) / std::string(DEFAULT_MAIN_CONFIG_FILE)).string();
    std::error_code ec;
    // The empty object is written only when no file is found, so a configuration already there
    // keeps its contents.
    if (!fs::exists(path, ec)) write_text_atomic(path, "{}\n");  // a failure leaves it missing
    return path;
}

// Composes the same path as main_config_path but creates neither folder nor file.
std::string main_config_path_view() {
    return (fs::path(home_folder()) / "Documents" / std::string(DOCUMENTS_FOLDER_NAME) / std::string(DEFAULTS_SUBDIR) /
            std::string(DEFAULT_MAIN_CONFIG_FILE))
        .string();
}

std::string working_main_config_path() {
    return (fs::path(configs_dir()) / std::string(MAIN_CONFIG_FILE)).string();
}

std::string last_main_config_pointer_path() {
    return (fs::path(configs_dir()) / std::string(POINTER_FILE)).string();
}

std::optional<std::string> load_last_main_config_pointer() {
    try {
        // A path, no more: a FIFO or a huge file there must not hold start-up back.
        const auto text = read_text_file(last_main_config_pointer_path(), nullptr, 64 * 1024);
        if (!text) return std::nullopt;
        const std::string named = unquoted_text(*text);
        if (named.empty()) return std::nullopt;
        const std::string resolved = resolve_user_path(named);
        if (!is_file(resolved)) return std::nullopt;
        // Written by the console, yet from a path a main configuration may have named.
        if (!inside_data_folders(resolved) && !operator_chose(resolved)) {
            log_failure("Start-up", "the last main config " + resolved + " lies outside the data folders; not used");
            return std::nullopt;
        }
        return resolved;
    } catch (...) {
        // Making the configs folder can throw; start-up then goes on as if no pointer had been
        // saved.
        return std::nullopt;
    }
}

void save_last_main_config_pointer(const std::string& path) {
    ignoring_failures([&] {
        const std::string named = unquoted_text(path);
        if (named.empty()) return;
        std::string error;
        // Resolved before it is stored, so a relative path still names the same file when the
        // console is next started from another folder.
        if (!write_text_atomic(last_main_config_pointer_path(), resolve_user_path(named), &error)) {
            throw std::runtime_error(error);
        }
    });
}

std::vector<std::string> unique_existing_paths(const std::vector<std::string>& candidates) {
    std::vector<std::string> out;
    std::set<std::string> seen;
    for (const std::string& candidate : candidates) {
        const std::string resolved = resolve_user_path(candidate);
        // Compared after resolving, so "~/x.json" and its full form count once; the order of the
        // candidates is kept.
        if (!seen.insert(lower_text(resolved)).second) continue;
        if (is_file(resolved)) out.push_back(resolved);
    }
    return out;
}

std::vector<std::string> startup_config_candidates() {
    std::vector<std::string> candidates;
    // Each path is asked for under its own guard, so a failure in one still leaves the other. The
    // working configuration comes first and so is preferred as the fallback.
    ignoring_failures([&] { candidates.push_back(working_main_config_path()); });
    ignoring_failures([&] { candidates.push_back(main_config_path()); });
    return candidates;
}

std::string startup_main_config_path() {
    if (auto pointed = load_last_main_config_pointer()) return *pointed;

    std::optional<std::string> fallback;
    for (const std::string& candidate : unique_existing_paths(startup_config_candidates())) {
        // Kept before the file is read: a candidate that holds no usable path, or no valid JSON,
        // can still be the one started with.
        if (!fallback) fallback = candidate;
        const auto data = read_json_file(candidate);
        if (!data || !data->is_object()) continue;
        const std::string named = unquoted_text(text_of(data->value("current_main_config_path", Json())));
        if (named.empty()) continue;
        std::string why;
        const auto usable = path_named_in_file(named, "main config", &why);
        if (!usable) {
            log_failure("Start-up", why);
            // A refused path is logged and passed over, and the next candidate may still name a
            // usable one.
            continue;
        }
        if (is_file(*usable)) return *usable;
    }
    if (fallback) return *fallback;
    // Reached only when no candidate is an existing file; the default is tried once more, and a
    // bare file name is returned if its folder cannot be made.
    try {
        return main_config_path();
    } catch (...) {
        return std::string(LAST_RESORT_CONFIG);
    }
}

}  // namespace orvane
