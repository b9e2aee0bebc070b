/*
 * Decides whether a path may be used: it has to lie below the data folders' root or be in a
 * remembered set of paths the operator picked. Both tests resolve the path first, so absolute,
 * normalised forms are compared. The set lives in one shared Choices object, is read from its list
 * file when first needed, and is touched only under that object's lock. Recording a new choice
 * passes the full list to the writer, or writes it at once when none is set. The checks for paths
 * named in a file and for writes through a link are built on these two tests.
 */
#include "persistence/file_scope.h"

#include <filesystem>
#include <mutex>
#include <set>
#include <sstream>
#include <system_error>

#include "core/constants.h"
#include "core/guarded.h"
#include "persistence/data_folders.h"
#include "persistence/json_io.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view CHOICES_FILE = "operator_chosen_paths.txt";

// The list is read once per data folder: a test, or a moved home folder, gets its own.
struct Choices {
    std::mutex lock;
    // The root that paths was read for. It is empty before the first load, so the first comparison
    // with a real root fails and the list gets read.
    std::string root;
    std::set<std::string> paths;
    ChoicesWriter writer;
};

Choices& choices() {
    static Choices held;
    return held;
}

fs::path choices_file(const std::string& root) {
    return fs::path(root) / std::string(CONFIG_SUBDIR) / std::string(CHOICES_FILE);
}

// Called with the lock held.
std::set<std::string>& loaded_choices(Choices& held) {
    const std::string root = data_folders_root();
    if (held.root == root) return held.paths;
    // Recorded before the read, so a missing or unreadable list counts as loaded and empty and is
    // not tried again until the root changes.
    held.root = root;
    held.paths.clear();
    std::string error;
    if (const auto text = read_text_file(choices_file(root).string(), &error, 1 << 20)) {
        std::istringstream lines(*text);
        for (std::string line; std::getline(lines, line);) {
            if (!line.empty()) held.paths.insert(line);
        }
    }
    return held.paths;
}

// Compares step by step, not as text: "/home/a/Orvane2" is not within "/home/a/Orvane", though the
// string starts the same. A path equal to root counts as within. Both must be resolved already,
// since ".." gets no special treatment here.
bool within(const fs::path& path, const fs::path& root) {
    auto p = path.begin();
    for (auto r = root.begin(); r != root.end(); ++r, ++p) {
        if (r->empty()) continue;  // a trailing separator
        if (p == path.end() || *p != *r) return false;
    }
    return true;
}

std::string file_name(const std::string& path) {
    return fs::path(path).filename().string();
}

}  // namespace

std::string data_folders_root() {
    return resolve_user_path((fs::path(home_folder()) / "Documents" / std::string(DOCUMENTS_FOLDER_NAME)).string());
}

bool inside_data_folders(const std::string& path) {
    if (path.empty()) return false;
    return within(fs::path(resolve_user_path(path)), fs::path(data_folders_root()));
}

void note_operator_choice(const std::string& path) {
    if (path.empty()) return;
    const std::string resolved = resolve_user_path(path);
    Choices& held = choices();
    const std::lock_guard guard(held.lock);
    std::set<std::string>& paths = loaded_choices(held);
    // "show" adds both "show" and "show.json". The second insert stands to the left of ||, so it
    // runs even when the first has already set added.
    bool added = paths.insert(resolved).second;
    // A name typed without an extension is saved with the one the dialog proposes.
    if (!fs::path(resolved).has_extension()) added = paths.insert(resolved + ".json").second || added;
    if (!added) return;
    std::string text;
    for (const std::string& chosen : paths) text += chosen + "\n";
    // The whole list each time: a later write of it replaces one still waiting.
    auto write = [file = choices_file(held.root), text = std::move(text)] {
        // Uses only the captured file and text, because a writer may run this after the call has
        // returned and the lock is free.
        ignoring_failures([&] {
            fs::create_directories(file.parent_path());
            std::string error;
            if (!write_text_atomic(file.string(), text, &error)) log_failure("Remembering a chosen file", error);
        });
    };
    if (held.writer) {
        held.writer(std::move(write));
    } else {
        write();
    }
}

void use_choices_writer(ChoicesWriter writer) {
    Choices& held = choices();
    const std::lock_guard guard(held.lock);
    held.writer = std::move(writer);
}

bool operator_chose(const std::string& path) {
    if (path.empty()) return false;
    const std::string resolved = resolve_user_path(path);
    Choices& held = choices();
    const std::lock_guard guard(held.lock);
    return loaded_choices(held).count(resolved) > 0;
}

std::optional<std::string> path_named_in_file(const std::string& named, const std::string& what, std::string* why) {
    // The path tested is also the one returned, so the caller should open the result and not the
    // name as given.
    const std::string resolved = resolve_user_path(named);
    if (inside_data_folders(resolved) || operator_chose(resolved)) return resolved;
    if (why) {
        *why = "The " + what + " " + named + " named in the main config lies outside the data folders (" +
               data_folders_root() +
               ") and was not chosen on this computer; it is not used. Choose it in a file "
               "dialog to use it.";
    }
    return std::nullopt;
}

std::string link_out_of_data_folders(const std::string& path) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(path, ec))) return "";
    // Where the link sits: its folder resolved, the link itself not followed.
    const fs::path link =
        fs::path(resolve_user_path(fs::path(path).parent_path().string())) / fs::path(path).filename();
    // Only links that sit inside the data folders are judged here; one that lies elsewhere gives
    // no reason.
    if (!within(link, fs::path(data_folders_root()))) return "";
    const fs::path target = fs::weakly_canonical(link, ec);
    if (ec || inside_data_folders(target.string()) || operator_chose(target.string())) return "";
    return file_name(path) + " is a link that leads out of the data folders (to " + target.string() +
           "); nothing is written through it.";
}

}  // namespace orvane
