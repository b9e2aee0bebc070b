#pragma once
// Where the console may touch files on its own: inside the data folders, or at a path the
// operator picked in a file dialog on this computer. A path that arrives inside a file (a
// main configuration is passed from one console to another) must pass here before use.
#include <functional>
#include <optional>
#include <string>

namespace orvane {

// The data folders' root, resolved; nothing is created.
std::string data_folders_root();

// Whether path, with "~" expanded, ".." steps removed and every link that exists followed,
// lies inside the data folders.
bool inside_data_folders(const std::string& path);

// Records a path the operator picked in a file dialog; remembered on this computer (a
// list in the data folders that no main configuration carries) across starts.
void note_operator_choice(const std::string& path);
bool operator_chose(const std::string& path);
// Where the list's file is written: at once unless a runner is handed in; the console
// hands one that writes off the interface thread (nullptr: at once again).
using ChoicesWriter = std::function<void(std::function<void()> write)>;
void use_choices_writer(ChoicesWriter writer);

// A path named inside a file: the resolved path when it may be used, else nullopt and
// in why a sentence naming it and saying what the operator can do.
std::optional<std::string> path_named_in_file(const std::string& named, const std::string& what, std::string* why);

// A write to path would go through a link that leads out of the data folders to a file
// the operator never chose: the reason, else empty.
std::string link_out_of_data_folders(const std::string& path);

}  // namespace orvane
