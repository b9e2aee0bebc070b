#pragma once
// A file that could not be read keeps its bytes aside before anything may replace it, so
// the operator can still restore it or mend it by hand.
#include <optional>
#include <string>

#include "core/dialogs.h"

namespace orvane {

// "{path}.unreadable" (".unreadable.2" ... once an earlier copy of other bytes holds that
// name): the copy made, or the earlier one with the same bytes, so restarts do not pile
// them up. Nothing is copied beside a file outside the data folders the operator did not
// choose, nor anything that is no regular file; nullopt then, or when the copy failed.
std::optional<std::string> keep_copy_aside(const std::string& path);

// The sentence a refusal to write over a held file gives, what naming what was unreadable
// ("cue file", "main configuration").
std::string held_file_reason(const std::string& what);

// What the operator may do about a file that could not be read and is held from writes.
enum class HeldFileChoice { restore_kept_copy, start_empty, load_another };

struct HeldFileQuestion {
    std::string title;  // "Cue File Unreadable"
    std::string what;   // "cue file"
    std::string held;   // the file's path
    std::string kept;   // its kept copy, empty when there is none
    std::string restore_label = "Restore Kept Copy";
    std::string more = {};  // said after the question
};

// Asks what to do with a held file, offering the kept copy only where there is one;
// nullopt when the question was closed, which leaves the file held.
std::optional<HeldFileChoice> ask_held_file_choice(Dialogs& dialogs, const HeldFileQuestion& question);

}  // namespace orvane
