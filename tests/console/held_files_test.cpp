#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "console/config_fixture.h"
#include "persistence/data_folders.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;

constexpr const char* CORRUPT = "{\"global_bpm\": 128,";

// One kind of file the console reads at start-up and writes on its own afterwards.
struct Kind {
    const char* name;
    const char* question;  // the title of the question asked at every start
    fs::path (*path)(const fs::path& home);
    std::string (*held)(App&);
    std::string (*kept)(App&);
    bool (*save)(App&);  // an automatic save, as a change makes it
    bool (*choose)(App&, HeldFileChoice);
};

fs::path midi_profile_path(const fs::path&) {
    return fs::path(midi_dir()) / "midi_config_default.json";
}

const Kind KINDS[] = {
    {"main configuration", "Main Config Unreadable",
     [](const fs::path& home) { return home / "Documents" / "Orvane" / "config" / "v7_main_config.json"; },
     [](App& app) { return app.persistence.held_config(); },
     [](App& app) { return app.persistence.kept_config_copy(); },
     [](App& app) { return app.persistence.save_main_config(true); },
     [](App& app, HeldFileChoice choice) { return app.persistence.choose_for_unreadable_config(choice); }},
    {"MIDI profile", "MIDI Profile Unreadable", midi_profile_path, [](App& app) { return app.midi.held_profile(); },
     [](App& app) { return app.midi.held_profile().empty() ? std::string() : app.midi.held_profile() + ".bad"; },
     [](App& app) { return app.midi.save_midi_config(false); },
     [](App& app, HeldFileChoice choice) { return app.midi.choose_for_unreadable_profile(choice); }},
};

class HeldFilesTest : public testing::ConfigTest {
protected:
    bool asked(const std::string& title) const {
        for (const auto& shown : dialogs.shown) {
            if (shown.kind == "choice" && shown.title == title) return true;
        }
        return false;
    }
    void restart() {
        app = make_app();
        dialogs.shown.clear();
        app->start();
    }
};

TEST_F(HeldFilesTest, NothingIsWrittenOverAnUnreadableFileAndTheQuestionComesAtEveryStart) {
    for (const Kind& kind : KINDS) {
        SCOPED_TRACE(kind.name);
        fs::remove_all(home / "Documents");
        const fs::path path = kind.path(home);
        testing::spit(path, CORRUPT);
        restart();
        EXPECT_TRUE(asked(kind.question));
        EXPECT_EQ(kind.held(*app), path.string());
        EXPECT_FALSE(kind.save(*app));
        EXPECT_EQ(testing::slurp(path), CORRUPT);
        EXPECT_NE(app->persistence.saves.unsaved_text().find("nothing is written to it until you choose"),
                  std::string::npos)
            << app->persistence.saves.unsaved_text();
        app->close();
        EXPECT_EQ(testing::slurp(path), CORRUPT);
        restart();
        EXPECT_TRUE(asked(kind.question));
        EXPECT_EQ(testing::slurp(path), CORRUPT);
    }
}

TEST_F(HeldFilesTest, EachChoiceGivesTheFileBackAndSavesReachItAgain) {
    const HeldFileChoice choices[] = {HeldFileChoice::restore_kept_copy, HeldFileChoice::start_empty};
    for (const Kind& kind : KINDS) {
        for (const HeldFileChoice choice : choices) {
            SCOPED_TRACE(std::string(kind.name) +
                         (choice == HeldFileChoice::start_empty ? ", start empty" : ", restore"));
            fs::remove_all(home / "Documents");
            const fs::path path = kind.path(home);
            testing::spit(path, CORRUPT);
            restart();
            ASSERT_EQ(kind.held(*app), path.string());
            const std::string kept = kind.kept(*app);
            ASSERT_FALSE(kept.empty());
            EXPECT_EQ(testing::slurp(kept), CORRUPT);
            testing::spit(kept, "{}");  // mended by hand meanwhile
            EXPECT_TRUE(kind.choose(*app, choice));
            EXPECT_EQ(kind.held(*app), "");
            EXPECT_TRUE(read_json_file(path.string()).has_value());
            EXPECT_TRUE(kind.save(*app));
            restart();
            EXPECT_FALSE(asked(kind.question));
        }
    }
}

}  // namespace
}  // namespace orvane
