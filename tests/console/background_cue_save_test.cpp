/*
 * Closes the console while a cue save is still held on another thread, and checks that closing
 * waits for it and records how it ended. The gated executor makes that overlap certain: storing a
 * cue hands it the write, which blocks until wait() is called. One test gives it a write that must
 * fail, the other a write that succeeds.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <thread>

#include "persistence/data_folders.h"
#include "support/app_fixture.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;

// A real thread whose write starts only once someone waits for it: the save is surely
// still running when the console closes.
class GatedThreadExecutor : public SaveExecutor {
public:
    ~GatedThreadExecutor() override { wait(); }
    void start(std::function<void()> job) override {
        // A wait() must come between two starts, because a promise hands out its future once and a
        // thread that is still joinable may not be assigned over.
        thread_ = std::thread([job = std::move(job), opened = gate_.get_future()] {
            opened.wait();
            job();
        });
    }
    void wait() override {
        // Lets the destructor call this again after the close has already waited; joining a thread
        // that is not running would throw.
        if (!thread_.joinable()) return;
        // The gate has to open before the join, or both threads would wait for each other for
        // good. The new promise readies the executor for another start.
        gate_.set_value();
        thread_.join();
        gate_ = {};
    }

private:
    std::promise<void> gate_;
    std::thread thread_;
};

class BackgroundCueSaveTest : public testing::AppTest {};

TEST_F(BackgroundCueSaveTest, ASaveRunningAtCloseIsFinishedAndItsFailureNamed) {
    const fs::path file = fs::path(configs_dir()) / "shows" / "cues.json";
    fs::create_directories(file);  // a folder where the file should be: every write fails
    app->cues.use_save_executor(std::make_unique<GatedThreadExecutor>());
    app->cues.session_cues_file_path.set(file.string());
    app->cues.store_cue("Captured", Json{{"name", "Captured"}});
    EXPECT_FALSE(app->persistence.saves.unsaved());  // still being written
    app->close();
    EXPECT_TRUE(app->persistence.saves.unsaved(SavedFile::cues));
    EXPECT_NE(app->persistence.saves.unsaved_text().find("cues.json"), std::string::npos)
        << app->persistence.saves.unsaved_text();
    EXPECT_TRUE(app->cues.has_cue("Captured"));
}

TEST_F(BackgroundCueSaveTest, ASaveRunningAtCloseIsOnDiskAfterwards) {
    const fs::path file = fs::path(configs_dir()) / "shows" / "cues.json";
    app->cues.use_save_executor(std::make_unique<GatedThreadExecutor>());
    // The path is set first because store_cue starts the save by itself.
    app->cues.session_cues_file_path.set(file.string());
    app->cues.store_cue("Captured", Json{{"name", "Captured"}});
    app->close();
    EXPECT_FALSE(app->persistence.saves.unsaved());
    const std::optional<Json> saved = read_json_file(file.string());
    ASSERT_TRUE(saved);
    EXPECT_TRUE(saved->contains("Captured"));
}

}  // namespace
}  // namespace orvane
