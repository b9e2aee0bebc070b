// Start-up with every file runner held as on a slow disk: the files are read away from
// the interface thread, applied as they arrive, and nothing is written before they are in.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "console/held_files.h"
#include "persistence/data_folders.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;

class StartUpTest : public testing::HeldFilesTest {
protected:
    fs::path cue_file() const { return config_dir() / "v7_session_cues.json"; }
    fs::path midi_file() const { return fs::path(midi_dir()) / "midi_config_default.json"; }
    // A show as the operator left it: a main configuration naming its cue file, the cues
    // and a MIDI profile.
    void write_show() {
        write_config("v7_main_config.json", Json{{"global_bpm", 133}, {"session_cues_file_path", cue_file().string()}});
        testing::spit(cue_file(), R"({"Show": {"name": "Show", "color": "Blue"}})");
        testing::spit(midi_file(), R"({"mappings": {"note:1:36": "action:panic"}})");
    }
};

// One file read at start-up: whether its content is in the running console.
struct StartUpFile {
    const char* name;
    std::function<bool(App&)> applied;
};

const StartUpFile START_UP_FILES[] = {
    {"main configuration", [](App& app) { return app.tempo.global_bpm.get() == 133; }},
    {"MIDI profile", [](App& app) { return app.midi.midi_mappings.contains("note:1:36"); }},
    {"cue file", [](App& app) { return app.cues.has_cue("Show"); }},
};

TEST_F(StartUpTest, TheFilesAreReadOffTheInterfaceThreadAndAppliedWhenTheyArrive) {
    write_show();
    hold_every_file();
    app->start();
    // start came back while the disk still holds the first read: nothing is in yet, and
    // panic and arming answer meanwhile.
    EXPECT_FALSE(disk.jobs.empty());
    EXPECT_TRUE(app->persistence.starting_up());
    for (const StartUpFile& file : START_UP_FILES) EXPECT_FALSE(file.applied(*app)) << file.name;
    app->output.toggle_arm();
    EXPECT_TRUE(app->output.armed().get());
    app->output.panic();
    EXPECT_TRUE(app->output.in_panic().get());
    EXPECT_FALSE(app->output.armed().get());
    // A connect waits for the configuration that names the target, then happens.
    app->output.start_output();
    EXPECT_FALSE(app->output.running());
    let_the_disk_run();
    EXPECT_TRUE(app->output.running());
    for (const StartUpFile& file : START_UP_FILES) EXPECT_TRUE(file.applied(*app)) << file.name;
    EXPECT_FALSE(app->persistence.starting_up());
}

TEST_F(StartUpTest, NothingIsWrittenBeforeTheFilesAreInAndWorkDoneMeanwhileIsKept) {
    write_show();
    const std::string config_before = testing::slurp(working_file());
    const std::string cues_before = testing::slurp(cue_file());
    const std::string midi_before = testing::slurp(midi_file());
    hold_every_file();
    app->start();
    // The operator works before the files are in: each would save over a file not read yet.
    app->cues.store_cue("Captured", Json{{"name", "Captured"}});
    app->persistence.save_main_config(true);
    app->midi.save_midi_config(false);
    // Only reads wait on the disk, one at a time; run them one by one and look each time.
    for (int step = 0; step < 8 && app->persistence.starting_up(); ++step) {
        EXPECT_EQ(disk.jobs.size(), 1u) << "step " << step;
        EXPECT_EQ(testing::slurp(working_file()), config_before) << "step " << step;
        EXPECT_EQ(testing::slurp(cue_file()), cues_before) << "step " << step;
        EXPECT_EQ(testing::slurp(midi_file()), midi_before) << "step " << step;
        disk.run_all();
        scheduler.run_posted();
    }
    EXPECT_FALSE(app->persistence.starting_up());
    let_the_disk_run();
    // The cue captured meanwhile joined the loaded library, and the file holds both.
    EXPECT_TRUE(app->cues.has_cue("Show"));
    EXPECT_TRUE(app->cues.has_cue("Captured"));
    const auto saved = read_json_file(cue_file().string());
    ASSERT_TRUE(saved);
    EXPECT_TRUE(saved->contains("Show"));
    EXPECT_TRUE(saved->contains("Captured"));
    // The main configuration saved afterwards holds what was read, not the defaults.
    EXPECT_EQ(read(working_file()).value("global_bpm", 0), 133);
    const auto midi = read_json_file(midi_file().string());
    ASSERT_TRUE(midi);
    EXPECT_TRUE(midi->value("mappings", Json::object()).contains("note:1:36"));
    EXPECT_FALSE(app->persistence.saves.unsaved()) << app->persistence.saves.unsaved_text();
}

TEST_F(StartUpTest, ACueCapturedMeanwhileUnderANameTheFileHoldsGetsTheNextFreeName) {
    write_show();
    hold_every_file();
    app->start();
    app->cues.store_cue("Show", Json{{"name", "Show"}, {"color", "Red"}});
    let_the_disk_run();
    ASSERT_TRUE(app->cues.has_cue("Show 2"));
    EXPECT_EQ(app->cues.find_cue("Show")->value("color", ""), "Blue");
    EXPECT_EQ(app->cues.find_cue("Show 2")->value("color", ""), "Red");
    EXPECT_EQ(app->cues.find_cue("Show 2")->value("name", ""), "Show 2");
}

TEST_F(StartUpTest, ACloseBeforeTheFilesAreInWaitsForThemAndLeavesThemWhole) {
    write_show();
    const std::string cues_before = testing::slurp(cue_file());
    hold_every_file();
    app->start();
    app->close();
    EXPECT_TRUE(app->closed());
    EXPECT_FALSE(app->persistence.starting_up());
    for (const StartUpFile& file : START_UP_FILES) EXPECT_TRUE(file.applied(*app)) << file.name;
    EXPECT_EQ(testing::slurp(cue_file()), cues_before);
    EXPECT_EQ(read(working_file()).value("global_bpm", 0), 133);
}

TEST_F(StartUpTest, TheFirstStartsEmptyCueFileIsMadeOffTheInterfaceThread) {
    hold_every_file();
    app->start();
    let_the_disk_run();
    // Made on the disk's side, once; the library then has it as its own.
    EXPECT_EQ(testing::slurp(cue_file()), "{}\n");
    EXPECT_EQ(app->cues.library_file(), cue_file().string());
}

TEST_F(StartUpTest, TheFirstStartsCueFileWaitsOnTheDisk) {
    hold_every_file();
    app->start();
    for (int step = 0; step < 8 && app->persistence.starting_up(); ++step) {
        EXPECT_FALSE(fs::exists(cue_file())) << "step " << step;
        disk.run_all();
        scheduler.run_posted();
    }
    EXPECT_TRUE(fs::exists(cue_file()));
}

}  // namespace
}  // namespace orvane
