/*
 * Gives the console cue files that are too big or too deep for its configured limits, and checks
 * that the operator can open them by raising the limit. Each test runs both table rows through a
 * cycle of wiping the folders, writing small limits, restarting and answering the box. One test
 * meets the file in an explicit load, the other at start. Both then check that the raised limit
 * was kept.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "console/config_fixture.h"
#include "persistence/data_folders.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;

// A cue file over one of the limits the main configuration sets small: 1 MiB, 16 levels.
struct Case {
    const char* name;
    std::string text;
    const char* named;  // what the refusal names
    int limit_mib;      // the limits once raised
    int depth_limit;
};

// The object around "Deep" is a level too, so nested(2) is {"Deep": {"a": {"a": 1}}} with three
// levels, and nested(40) has 41.
std::string nested(int levels) {
    std::string text = "{\"Deep\": ";
    for (int i = 0; i < levels; ++i) text += "{\"a\": ";
    text += "1";
    for (int i = 0; i < levels; ++i) text += "}";
    return text + "}";
}

// Just the limit that was exceeded moves. 1536 KiB is 1.5 MiB, which needs a limit of 2 MiB while
// the depth stays at 16; 41 levels need a depth of 41 while the size stays at 1 MiB.
const Case CASES[] = {
    {"size", "{\"Big\": {\"pad\": \"" + std::string(1536 * 1024, 'x') + "\"}}", "2 MiB", 2, 16},
    {"depth", nested(40), "41 levels", 1, 41},
};

class CueFileLimitsTest : public testing::ConfigTest {
protected:
    void small_limits() {
        // Read at start, so it has to be on disk before restart().
        write_config("v7_main_config.json", Json{{"cue_file_limit_mib", 1}, {"cue_file_depth_limit", 16}});
    }
    std::string cue_file() const { return (config_dir() / "v7_session_cues.json").string(); }
    // The pointer leads into the list of shown dialogs, so it must not be used after restart()
    // clears that list.
    const testing::ScriptedDialogs::Shown* asked(const std::string& title) const {
        for (const auto& shown : dialogs.shown) {
            if (shown.kind == "choice" && shown.title == title) return &shown;
        }
        return nullptr;
    }
    void restart() {
        app = make_app();
        // Cleared before the start, so that asked() finds just the boxes this start shows.
        dialogs.shown.clear();
        app->start();
    }
};

TEST_F(CueFileLimitsTest, ALoadRefusedForSizeOrDepthNamesWhyAndOpensWithTheLimitRaised) {
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        // Removes the limits the previous row raised and saved; with them the next file might not
        // be refused.
        fs::remove_all(home / "Documents");
        small_limits();
        restart();
        const fs::path file = config_dir() / "shows" / "big.json";
        testing::spit(file, c.text);
        // The answer is set before the load, because the box is answered while the load runs.
        dialogs.answers = {"Open With Limit Raised"};
        app->cues.load_session_cues(false, file.string());
        const auto* refusal = asked("Load Session Cues");
        ASSERT_NE(refusal, nullptr);
        EXPECT_NE(refusal->text.find(c.named), std::string::npos) << refusal->text;
        EXPECT_EQ(app->cues.size(), 1u);
        EXPECT_EQ(app->cues.cue_file_limit_mib.get(), c.limit_mib);
        EXPECT_EQ(app->cues.cue_file_depth_limit.get(), c.depth_limit);
        // What it reads it writes, and the raised limits are kept for the next start.
        app->cues.store_cue("More", Json::object());
        EXPECT_FALSE(app->persistence.saves.unsaved()) << app->persistence.saves.unsaved_text();
        EXPECT_EQ(read(working_file())["cue_file_limit_mib"], c.limit_mib);
    }
}

TEST_F(CueFileLimitsTest, AFileHeldForSizeOrDepthAtStartOpensItsKeptCopyWithTheLimitRaised) {
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.name);
        fs::remove_all(home / "Documents");
        small_limits();
        // Here the oversized file is the session's own cue file, so the start itself runs into it.
        testing::spit(cue_file(), c.text);
        dialogs.answers = {"Open Kept Copy With Limit Raised"};
        restart();
        const auto* question = asked("Cue File Unreadable");
        ASSERT_NE(question, nullptr);
        EXPECT_NE(question->text.find(c.named), std::string::npos) << question->text;
        // Empty means that no cue file is held back any more.
        EXPECT_EQ(app->cues.held_file(), "");
        EXPECT_EQ(app->cues.size(), 1u);
        // The second start finds the raised limit in the saved configuration, so it loads the same
        // library without asking.
        restart();
        EXPECT_EQ(asked("Cue File Unreadable"), nullptr);
        EXPECT_EQ(app->cues.size(), 1u);
    }
}

}  // namespace
}  // namespace orvane
