#pragma once
// Where the console keeps its files (below "Documents/Orvane" in the user's home folder),
// the pointer to the last main configuration used, and which one start-up loads.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// The user's home folder: HOME, else the account's home directory.
std::string home_folder();
// "~" expanded, made absolute and normalised; links are followed where the path exists.
std::string resolve_user_path(const std::string& path);

// Every folder accessor creates its folder (with missing parents) each time it is asked,
// and throws std::filesystem::filesystem_error when that fails.
std::string app_data_dir();
std::string app_subdir(std::string_view name);
std::string defaults_dir();
std::string configs_dir();
std::string midi_dir();

// The default main configuration; written as an empty object when it is missing.
std::string main_config_path();
std::string working_main_config_path();
// Where the default main configuration lives, worked out without making any folder or
// file: for showing the path, not for using it.
std::string main_config_path_view();
std::string last_main_config_pointer_path();

// The file the pointer names, when the pointer exists and that file does too.
std::optional<std::string> load_last_main_config_pointer();
// Records path (trimmed, unquoted, resolved); every failure is ignored.
void save_last_main_config_pointer(const std::string& path);

// The main configuration to load at start-up: the pointer, then the file named by the
// working or default configuration's current_main_config_path, then the first of those
// two that exists.
std::string startup_main_config_path();

// The resolved paths that exist, in order, each once; paths that differ only in letter
// case count as the same file.
std::vector<std::string> unique_existing_paths(const std::vector<std::string>& candidates);

// The working, then the default main configuration: where start-up looks.
std::vector<std::string> startup_config_candidates();

}  // namespace orvane
