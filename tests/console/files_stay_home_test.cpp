/*
 * Checks that the console leaves files outside its data folders alone unless the operator chose
 * them. A victim file is placed beside those folders, and a configuration or a link is made to
 * lead to it. Most tests then run a session or a load and compare the bytes outside with those
 * from before. The later tests cover the exception, a path chosen in a dialog, and a setting that
 * is skipped while the rest of its file loads.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "console/config_fixture.h"
#include "persistence/file_scope.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;
using testing::slurp;
using testing::spit;

// Every regular file below folder with its bytes.
std::map<std::string, std::string> tree(const fs::path& folder) {
    // A map sorts by path, so two trees compare equal whatever order the folder is walked in.
    std::map<std::string, std::string> files;
    std::error_code ec;
    // The recursive iterator would throw on a folder that does not exist; here that counts as an
    // empty tree.
    if (!fs::exists(folder, ec)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) files[entry.path().string()] = slurp(entry.path());
    }
    return files;
}

// The text is valid JSON in the shape of a cue library, so a refusal cannot be put down to bad
// content.
constexpr const char* VICTIM = "{\n  \"Outside\": {}\n}";

class FilesStayHomeTest : public testing::ConfigTest {
protected:
    fs::path outside() const { return home / "outside"; }
    fs::path victim() const { return outside() / "victim.json"; }
    fs::path cues_file() const { return config_dir() / "v7_session_cues.json"; }
    void SetUp() override { spit(victim(), VICTIM); }
    // A start, a change of the library and a close, as an operator's session has.
    void run_session() {
        app->start();
        app->cues.store_cue("Captured", Json::object());
        app->close();
    }
};

struct NamedPath {
    const char* way_in;
    // A function and not a string, because the home folder is known only once the fixture exists.
    std::string (*named)(const fs::path& home);
};

TEST_F(FilesStayHomeTest, ACuePathAMainConfigNamesOutsideIsNamedAndNeverTouched) {
    // Three spellings of the same file, each of which has to be recognised as lying outside.
    const NamedPath cases[] = {
        {"absolute path", [](const fs::path& h) { return (h / "outside" / "victim.json").string(); }},
        {"home-relative path", [](const fs::path&) { return std::string("~/outside/victim.json"); }},
        {"dot-dot steps",
         [](const fs::path& h) {
             // The three steps up go from config to Orvane, to Documents and to home, and from
             // there down into outside. Compared as plain text, the path would seem to begin
             // inside the data folders.
             return (h / "Documents" / "Orvane" / "config" / ".." / ".." / ".." / "outside" / "victim.json").string();
         }},
    };
    for (const NamedPath& c : cases) {
        SCOPED_TRACE(c.way_in);
        app = make_app();
        // Leaves nothing from the previous case, so the start reads just the configuration written
        // next.
        fs::remove_all(home / "Documents");
        spit(working_file(), dump_json(Json{{"session_cues_file_path", c.named(home)}}));
        std::string named_status;
        // Watches from before the start, because a later message replaces the status text and the
        // one looked for would be gone by the end.
        app->status.watch([&](const std::string& text) {
            if (text.find("outside the data folders") != std::string::npos) named_status = text;
        });
        run_session();
        EXPECT_NE(named_status.find("victim.json"), std::string::npos) << named_status;
        // Comparing the whole tree also catches a new file left beside the victim, not just
        // changed bytes.
        EXPECT_EQ(tree(outside()), (std::map<std::string, std::string>{{victim().string(), VICTIM}}));
        // The session went on with the file of its own folder.
        EXPECT_NE(slurp(cues_file()).find("Captured"), std::string::npos);
    }
}

TEST_F(FilesStayHomeTest, ALinkInTheDataFoldersLeadingOutIsNeverWrittenThrough) {
    for (const char* name : {"v7_session_cues.json", "v7_main_config.json"}) {
        SCOPED_TRACE(name);
        app = make_app();
        fs::remove_all(home / "Documents");
        fs::create_directories(config_dir());
        // The link takes the place of a file the console writes under that very name during a
        // session.
        fs::create_symlink(victim(), config_dir() / name);
        run_session();
        EXPECT_EQ(tree(outside()), (std::map<std::string, std::string>{{victim().string(), VICTIM}}));
        // Replacing a file by renaming another over it would turn the link into a plain file, so
        // the link itself is checked too.
        EXPECT_TRUE(fs::is_symlink(config_dir() / name));
    }
}

TEST_F(FilesStayHomeTest, TheLinkIsRefusedWithItsReason) {
    fs::create_directories(config_dir());
    fs::create_symlink(victim(), config_dir() / "link.json");
    std::string error;
    EXPECT_FALSE(write_text_atomic((config_dir() / "link.json").string(), "{}", &error));
    EXPECT_NE(error.find("link that leads out of the data folders"), std::string::npos) << error;
    EXPECT_EQ(slurp(victim()), VICTIM);
    // A link that stays inside is followed, and stays a link.
    spit(config_dir() / "real.json", "old");
    fs::create_symlink(config_dir() / "real.json", config_dir() / "inner.json");
    EXPECT_TRUE(write_text_atomic((config_dir() / "inner.json").string(), "new", &error)) << error;
    // The new text lands in the file the link points to, while inner.json remains a link.
    EXPECT_EQ(slurp(config_dir() / "real.json"), "new");
    EXPECT_TRUE(fs::is_symlink(config_dir() / "inner.json"));
}

TEST_F(FilesStayHomeTest, AMainConfigNamedOutsideIsNeitherLoadedNorWrittenAtClose) {
    // A grand of 17 differs from the 255 the console starts with, so it would show at once that
    // this file had been loaded.
    spit(victim(), dump_json(Json{{"grand", 17}}));
    const std::string before = slurp(victim());
    spit(working_file(), dump_json(Json{{"current_main_config_path", victim().string()}}));
    app->start();
    EXPECT_NE(app->output.grand().get(), 17);
    app->close();
    EXPECT_EQ(slurp(victim()), before);
    // Still one file, so nothing was added next to the victim either.
    EXPECT_EQ(tree(outside()).size(), 1u);
}

TEST_F(FilesStayHomeTest, APathTheOperatorChoseInADialogIsTheirsAtLaterStartsToo) {
    // Noted before the start, because the start is where the path in the configuration is judged.
    // The same path is refused in the tests above.
    note_operator_choice(victim().string());
    spit(working_file(), dump_json(Json{{"session_cues_file_path", victim().string()}}));
    app->start();
    EXPECT_EQ(app->cues.library_file(), victim().string());
    app->cues.store_cue("Captured", Json::object());
    EXPECT_NE(slurp(victim()).find("Captured"), std::string::npos);
    // The list of choices lives in this computer's data folders, not in the main config.
    EXPECT_NE(slurp(config_dir() / "operator_chosen_paths.txt").find(victim().string()), std::string::npos);
}

TEST_F(FilesStayHomeTest, APlaylistPathOutsideIsNotTaken) {
    const std::string path = write_config("p.json", Json{{"preview_playlist_file", victim().string()}});
    // A marker value: the load as a whole succeeds, and the one setting that leads outside keeps
    // what it had.
    app->playlist.preview_playlist_file.set("kept");
    EXPECT_TRUE(app->persistence.load_main_config(true, path));
    EXPECT_EQ(app->playlist.preview_playlist_file.get(), "kept");
}

}  // namespace
}  // namespace orvane
