#pragma once
// How the playlist times its steps: by each entry's milliseconds, by its beats at the
// global tempo, or by the next sound peak. Files and the screen say "ms", "bpm", "sound".
#include <optional>
#include <string_view>

namespace orvane {

enum class PlaylistMode { ms, bpm, sound };

std::string_view playlist_mode_text(PlaylistMode mode);
// The words in any case, with spaces around them; nothing for any other text.
std::optional<PlaylistMode> parse_playlist_mode(std::string_view text);

}  // namespace orvane
