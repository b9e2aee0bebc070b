#pragma once
// A file that could not be read keeps its bytes aside before anything may replace it, so
// the operator can still restore it or mend it by hand.
#include <optional>
#include <string>

namespace orvane {

// "{path}.unreadable" (".unreadable.2" ... once an earlier copy of other bytes holds that
// name): the copy made, or the earlier one with the same bytes, so restarts do not pile
// them up. Nothing is copied beside a file outside the data folders the operator did not
// choose, nor anything that is no regular file; nullopt then, or when the copy failed.
std::optional<std::string> keep_copy_aside(const std::string& path);

// The sentence a refusal to write over a held file gives, what naming what was unreadable
// ("cue file", "main configuration").
std::string held_file_reason(const std::string& what);

}  // namespace orvane
