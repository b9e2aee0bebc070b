/*
 * Checks how playlists beyond the configured size or nesting limit are refused, on loading and on
 * saving. The load tests start an App on a configuration with small limits, write a playlist that
 * breaks one of them and script the answer to the refusal before they call the load. Raising a
 * limit must change the App and the working file alike.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "console/config_fixture.h"
#include "persistence/data_folders.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;

// Returns array text with levels + 1 brackets around a 1: nested(2) gives [[[1]]] and nested(0)
// gives [1].
std::string nested(int levels) {
    std::string text = "[";
    for (int i = 0; i < levels; ++i) text += "[";
    text += "1";
    for (int i = 0; i < levels; ++i) text += "]";
    return text + "]";
}

// A playlist over one of the limits the main configuration sets small: 1 MiB, 16 levels.
struct Case {
    const char* name;
    // Raw Json text, pasted in as the value of "pad", so a string must bring its own quotes.
    std::string extra;  // beside the one entry
    const char* named;  // what the refusal names
    int limit_mib;      // the limits once raised
    int depth_limit;
};

// Each case breaks one limit and leaves the other alone. 1536 KiB is 1.5 MiB, which rounds up to
// 2. nested(40) has 41 levels, and the outer object, the entries array and the entry add three,
// giving 44.
const Case CASES[] = {
    {"size", "\"" + std::string(1536 * 1024, 'x') + "\"", "2 MiB", 2, 16},
    {"depth", nested(40), "44 levels", 1, 44},
};

class PlaylistFileLimitsTest : public testing::ConfigTest {
protected:
    void start_with_small_limits() {
        // Both cases share one home folder, so the raised limits saved by the first must go before
        // the second starts.
        fs::remove_all(home / "Documents");
        write_config("v7_main_config.json", Json{{"playlist_file_limit_mib", 1}, {"playlist_file_depth_limit", 16}});
        app = make_app();
        app->start();
        // Drops dialogs from the start, so asked() finds only those of the load.
        dialogs.shown.clear();
    }
    // The pointer leads into dialogs.shown and holds only until that list changes.
    const testing::ScriptedDialogs::Shown* asked(const std::string& title) const {
        for (const auto& shown : dialogs.shown) {
            if (shown.kind == "choice" && shown.title == title) return &shown;
        }
        return nullptr;
    }
    fs::path write_playlist(const Case& c) const {
        const fs::path file = config_dir() / "playlists" / "big.json";
        testing::spit(file, "{\"entries\": [{\"cue\": \"Intro\", \"ms\": 500, \"pad\": " + c.extra + "}]}");
        return file;
    }
};

TEST_F(PlaylistFileLimitsTest, ALoadRefusedForSizeOrDepthNamesWhyAndOpensWithTheLimitRaised) {
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        start_with_small_limits();
        const fs::path file = write_playlist(c);
        dialogs.answers = {"Open With Limit Raised"};
        app->playlist.load_preview_playlist(file.string());
        const auto* refusal = asked("Load Playlist");
        ASSERT_NE(refusal, nullptr);
        EXPECT_NE(refusal->text.find(c.named), std::string::npos) << refusal->text;
        ASSERT_EQ(app->playlist.preview_playlist_entries.size(), 1u);
        EXPECT_EQ(app->playlist.preview_playlist_file.get(), file.string());
        // Only the broken limit is raised, and just as far as this file needs.
        EXPECT_EQ(app->playlist.file_limits.limit_mib.get(), c.limit_mib);
        EXPECT_EQ(app->playlist.file_limits.depth_limit.get(), c.depth_limit);
        // Kept for the next start.
        EXPECT_EQ(read(working_file())["playlist_file_limit_mib"], c.limit_mib);
        EXPECT_EQ(read(working_file())["playlist_file_depth_limit"], c.depth_limit);
    }
}

TEST_F(PlaylistFileLimitsTest, ARefusalLeftAloneChangesNothing) {
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        start_with_small_limits();
        const fs::path file = write_playlist(c);
        dialogs.answers = {"Cancel"};
        app->playlist.load_preview_playlist(file.string());
        ASSERT_NE(asked("Load Playlist"), nullptr);
        EXPECT_TRUE(app->playlist.preview_playlist_entries.empty());
        EXPECT_EQ(app->playlist.preview_playlist_file.get(), "");
        EXPECT_EQ(app->playlist.file_limits.limit_mib.get(), 1);
        EXPECT_EQ(app->playlist.file_limits.depth_limit.get(), 16);
    }
}

// The console never writes a playlist it would refuse to read under the limit in force.
TEST_F(PlaylistFileLimitsTest, NoPlaylistIsWrittenPastTheLimit) {
    start_with_small_limits();
    app->playlist.preview_playlist_entries =
        Json::array({Json{{"cue", std::string(1536 * 1024, 'x')}, {"ms", 500}, {"beats", 1.0}}});
    const fs::path file = config_dir() / "playlists" / "out.json";
    dialogs.answers = {file.string()};
    // The refusal must come before the file is created, since not even an empty one may be left.
    EXPECT_FALSE(app->playlist.save_preview_playlist_as());
    EXPECT_FALSE(fs::exists(file));
    app->playlist.file_limits.limit_mib.set(2);
    dialogs.answers = {file.string()};
    EXPECT_TRUE(app->playlist.save_preview_playlist_as());
    EXPECT_TRUE(fs::exists(file));
}

}  // namespace
}  // namespace orvane
