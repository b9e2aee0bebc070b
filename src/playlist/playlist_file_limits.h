#pragma once
// How large and how deep a playlist file may be, read and written alike: the console never
// writes a playlist it would refuse to read. A refusal names which limit and by how much,
// and the operator may raise it from there.
#include <cstddef>
#include <string>

#include "core/observable.h"
#include "persistence/json_io.h"

namespace orvane {

// 300,000 entries as the console writes them (indented) take about 22 MB.
inline constexpr int PLAYLIST_FILE_LIMIT_MIB = 64;
inline constexpr int PLAYLIST_FILE_LIMIT_CEILING_MIB = 4096;
inline constexpr int PLAYLIST_FILE_DEPTH_CEILING = 4096;

struct PlaylistFileLimits {
    Observable<int> limit_mib{PLAYLIST_FILE_LIMIT_MIB};
    Observable<int> depth_limit{JSON_MAX_DEPTH};

    std::size_t byte_limit() const;
    int depth() const;
    bool exceeded_by(const ReadNeeds& needs) const;
    // Within what raising may reach.
    static bool raisable(const ReadNeeds& needs);
    // Whole mebibytes above what the file takes, and its depth.
    void raise_for(const ReadNeeds& needs);
    // Which limit the file passes and what raising it means.
    std::string raise_text(const ReadNeeds& needs) const;
};

}  // namespace orvane
