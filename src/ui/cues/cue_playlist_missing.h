#pragma once
// Whether a playlist entry's cue is missing from the library, asked by the playlist table
// for each row it shows. One place, so the table follows whichever rule the playlist uses.
#include <cstddef>
#include <string>

namespace orvane {

class App;

bool playlist_entry_missing(const App& app, std::size_t row, const std::string& cue);

}  // namespace orvane
