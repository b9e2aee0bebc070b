/*
 * Checks a playlist file's size and nesting against adjustable limits, and raises or explains a
 * limit the file passes. The stored limits are clamped when used for a check, so an out-of-range
 * setting still yields a bound within the ceilings.
 */
#include "playlist/playlist_file_limits.h"

#include <algorithm>
#include <cstdint>

namespace orvane {
namespace {

int mib_for(std::uintmax_t bytes) {
    // One more than the whole mebibytes, so the result lies above the file's size: 64 MiB plus one
    // byte gives 65, and so does exactly 64 MiB.
    return static_cast<int>((bytes >> 20) + 1);
}

}  // namespace

std::size_t PlaylistFileLimits::byte_limit() const {
    // Widened before the shift, because the 4096 MiB ceiling is 2^32 bytes, more than a 32-bit int
    // holds.
    return static_cast<std::size_t>(std::clamp(limit_mib.get(), 1, PLAYLIST_FILE_LIMIT_CEILING_MIB)) << 20;
}

int PlaylistFileLimits::depth() const {
    return std::clamp(depth_limit.get(), 16, PLAYLIST_FILE_DEPTH_CEILING);
}

bool PlaylistFileLimits::exceeded_by(const ReadNeeds& needs) const {
    return needs.bytes > byte_limit() || needs.depth > depth();
}

bool PlaylistFileLimits::raisable(const ReadNeeds& needs) {
    const std::uintmax_t ceiling = static_cast<std::uintmax_t>(PLAYLIST_FILE_LIMIT_CEILING_MIB) << 20;
    return needs.bytes <= ceiling && needs.depth <= PLAYLIST_FILE_DEPTH_CEILING;
}

void PlaylistFileLimits::raise_for(const ReadNeeds& needs) {
    // A limit changes only when the file passes it. For exactly 4096 MiB mib_for gives 4097, which
    // min brings back to the ceiling.
    if (needs.bytes > byte_limit()) limit_mib.set(std::min(mib_for(needs.bytes), PLAYLIST_FILE_LIMIT_CEILING_MIB));
    if (needs.depth > depth()) depth_limit.set(std::min(needs.depth, PLAYLIST_FILE_DEPTH_CEILING));
}

std::string PlaylistFileLimits::raise_text(const ReadNeeds& needs) const {
    if (needs.bytes > byte_limit()) {
        const std::string mib = std::to_string(mib_for(needs.bytes));
        return "It is " + mib + " MiB, over the playlist file limit of " + std::to_string(limit_mib.get()) +
               " MiB. Raising the limit to " + mib +
               " MiB opens it; the console then also writes playlists that large.";
    }
    return "It nests " + std::to_string(needs.depth) + " levels deep, past the playlist file limit of " +
           std::to_string(depth()) + ". Raising the limit to " + std::to_string(needs.depth) + " levels opens it.";
}

}  // namespace orvane
