/*
 * Converts playlist modes to and from their words through one table, so both directions agree on
 * the spelling.
 */
#include "playlist/playlist_mode.h"

#include <string>

#include "core/text.h"

namespace orvane {
namespace {

struct ModeName {
    PlaylistMode mode;
    std::string_view text;
};
constexpr ModeName MODE_NAMES[] = {
    {PlaylistMode::ms, "ms"}, {PlaylistMode::bpm, "bpm"}, {PlaylistMode::sound, "sound"}};

}  // namespace

std::string_view playlist_mode_text(PlaylistMode mode) {
    for (const ModeName& name : MODE_NAMES) {
        if (name.mode == mode) return name.text;
    }
    return "ms";
}

std::optional<PlaylistMode> parse_playlist_mode(std::string_view text) {
    // Trimmed and lowered before the exact comparison, so " BPM " finds "bpm", while blank text
    // matches no entry and gives nullopt.
    const std::string wanted = lower_text(trimmed_text(std::string(text)));
    for (const ModeName& name : MODE_NAMES) {
        if (name.text == wanted) return name.mode;
    }
    return std::nullopt;
}

}  // namespace orvane
