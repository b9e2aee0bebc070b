/*
 * Checks which folders hold the program's data under the home folder and which main configuration
 * is picked at start-up. The fixture points HOME at a fresh temporary folder, so the paths the
 * accessors return can be compared with root(). The tests lay out pointer, working and default
 * files with write(), then compare the chosen path or the resulting file contents.
 */
#include "persistence/data_folders.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "persistence/file_scope.h"
#include "persistence/json_io.h"

namespace orvane {
namespace {
namespace fs = std::filesystem;

// Each test gets its own home folder; the accessors read HOME on every call.
class DataFoldersTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so the pattern has to be a writable array
        // and not a string literal.
        char pattern[] = "/tmp/orvane-home-XXXXXX";
        home = mkdtemp(pattern);
        // The 1 overwrites a HOME that is already set. Without it the accessors would work in the
        // real home folder of whoever runs the tests.
        setenv("HOME", home.c_str(), 1);
    }
    void TearDown() override { fs::remove_all(home); }

    std::string root() const { return home + "/Documents/Orvane"; }
    // Makes the parent folders itself, so a test can place a file before an accessor has created
    // anything. The unnamed stream closes at the end of its statement, so the text is on disk on
    // return.
    static void write(const std::string& path, const std::string& text) {
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    // A missing file reads as an empty string, just like an empty one.
    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::string home;
};

TEST_F(DataFoldersTest, FoldersAreMadeOnEveryAsk) {
    EXPECT_EQ(configs_dir(), root() + "/config");
    EXPECT_EQ(defaults_dir(), root() + "/defaults");
    EXPECT_EQ(midi_dir(), root() + "/midi");
    // With the whole tree gone, the second ask succeeds only if the folder is made again and not
    // remembered from the first.
    fs::remove_all(root());
    EXPECT_EQ(midi_dir(), root() + "/midi");
    EXPECT_TRUE(fs::is_directory(root() + "/midi"));
}

TEST_F(DataFoldersTest, AFolderThatCannotBeMadeFailsTheAccessor) {
    // A regular file in the place of a parent folder stops the creation for root too, which a
    // permission bit would not.
    write(home + "/Documents", "a file where the folder should be");
    EXPECT_THROW(configs_dir(), fs::filesystem_error);
    // Start-up still names a configuration to try.
    EXPECT_EQ(startup_main_config_path(), "v7_main_config - Defaults.json");
}

TEST_F(DataFoldersTest, WithNoFilesTheDefaultIsCreatedEmptyAndChosen) {
    const std::string chosen = startup_main_config_path();
    EXPECT_EQ(chosen, root() + "/defaults/main_config_default.json");
    EXPECT_EQ(read(chosen), "{}\n");
}

TEST_F(DataFoldersTest, AnExistingDefaultIsLeftAsItIs) {
    write(root() + "/defaults/main_config_default.json", "{\"fps\": 40}");
    // Only the effect on disk matters here, so the returned path is dropped.
    main_config_path();
    EXPECT_EQ(read(root() + "/defaults/main_config_default.json"), "{\"fps\": 40}");
}

TEST_F(DataFoldersTest, PointerWithQuotesAndSpacesIsHonoured) {
    const std::string show = home + "/shows/club night.json";
    write(show, "{}");
    note_operator_choice(show);  // a file outside the data folders is used once chosen here
    // The outer blanks, the quotes and the line break must go, while the blank inside "club
    // night.json" must stay.
    write(last_main_config_pointer_path(), "  \"" + show + "\"  \n");
    EXPECT_EQ(load_last_main_config_pointer(), show);
    EXPECT_EQ(startup_main_config_path(), show);
}

TEST_F(DataFoldersTest, SavedPointerIsResolvedWithoutLineBreak) {
    write(home + "/shows/a.json", "{}");
    // Quotes and blanks are stripped, ~ becomes the home folder and shows/../shows folds to shows.
    save_last_main_config_pointer("  \"~/shows/../shows/a.json\" ");
    EXPECT_EQ(read(last_main_config_pointer_path()), home + "/shows/a.json");
    save_last_main_config_pointer("  \"\" ");  // nothing to record: the pointer stays
    EXPECT_EQ(read(last_main_config_pointer_path()), home + "/shows/a.json");
}

TEST_F(DataFoldersTest, PointerToADeletedFileFallsBackToTheWorkingConfigsChoice) {
    const std::string named = home + "/shows/b.json";
    write(named, "{}");
    note_operator_choice(named);
    write(last_main_config_pointer_path(), home + "/shows/gone.json");
    // Once the JSON is decoded the value still has blanks, quotes and a ~ around the path, so it
    // needs the same clean-up as a pointer.
    write(working_main_config_path(), "{\"current_main_config_path\": \" \\\"~/shows/b.json\\\" \"}");
    EXPECT_EQ(load_last_main_config_pointer(), std::nullopt);
    EXPECT_EQ(startup_main_config_path(), named);
}

TEST_F(DataFoldersTest, StartUpChoiceOrder) {
    const std::string working = root() + "/config/v7_main_config.json";
    const std::string fallback_default = root() + "/defaults/main_config_default.json";
    const std::string a = home + "/a.json", b = home + "/b.json";
    write(a, "{}");
    write(b, "{}");
    // Both files count as chosen from the start, so the cases differ only in what the two
    // configurations say.
    for (const std::string& chosen : {a, b}) note_operator_choice(chosen);
    struct Case {
        const char* name;
        std::string working;  // empty: no file
        std::string defaults;
        std::string want;
    };
    // The file named by the working configuration wins, then the one named by the default, then
    // the working file itself, then the default file. A path to a missing file, broken JSON, an
    // array, null or an empty text all count as naming nothing.
    const Case cases[] = {
        {"working names a file", "{\"current_main_config_path\": \"" + a + "\"}",
         "{\"current_main_config_path\": \"" + b + "\"}", a},
        {"working names a missing file, default names one", "{\"current_main_config_path\": \"/nope.json\"}",
         "{\"current_main_config_path\": \"" + b + "\"}", b},
        {"working is not JSON", "{oops", "{\"current_main_config_path\": \"" + b + "\"}", b},
        {"working is an array", "[1]", "{\"current_main_config_path\": \"" + b + "\"}", b},
        {"nobody names a file: the first existing candidate", "{\"current_main_config_path\": null}", "{}", working},
        {"no working file: the default", "", "{\"current_main_config_path\": \"\"}", fallback_default},
    };
    for (const Case& c : cases) {
        // The last case writes no working file, so one left over from the case before would be
        // picked instead.
        fs::remove_all(root());
        if (!c.working.empty()) write(working, c.working);
        write(fallback_default, c.defaults);
        EXPECT_EQ(startup_main_config_path(), c.want) << c.name;
    }
}

TEST_F(DataFoldersTest, CandidatesDifferingOnlyInCaseCountOnce) {
    write(home + "/Show.json", "{}");
    write(home + "/other.json", "{}");
    // Five candidates leave two, in the order given: the first spelling of Show.json stays,
    // missing.json is dropped, and ./other.json is the same file as other.json.
    const auto unique = unique_existing_paths({home + "/Show.json", home + "/SHOW.json", home + "/missing.json",
                                               home + "/other.json", home + "/./other.json"});
    EXPECT_EQ(unique, (std::vector<std::string>{home + "/Show.json", home + "/other.json"}));
}

}  // namespace
}  // namespace orvane
