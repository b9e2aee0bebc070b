#include "persistence/background_save.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/fake_scheduler.h"

namespace orvane {
namespace {

// Holds the job it is given until the test runs it, as a busy disk would.
class SteppedExecutor : public SaveExecutor {
public:
    explicit SteppedExecutor(std::function<void()>*& held) { held = &job_; }
    void start(std::function<void()> job) override { job_ = std::move(job); }
    void wait() override {
        auto job = std::move(job_);
        job_ = nullptr;
        if (job) job();
    }

private:
    std::function<void()> job_;
};

class BackgroundSaveTest : public ::testing::Test {
protected:
    void run_held() {
        auto job = std::move(*held);
        *held = nullptr;
        if (job) job();
    }
    // A write of "version" that reports failure for odd ones.
    void request(int version) {
        saves.request(
            [this, version] {
                written.push_back(version);
                return SaveOutcome{version % 2 == 0, version % 2 ? "disk full" : ""};
            },
            [this, version](const SaveOutcome& outcome) {
                reported.push_back(std::to_string(version) + (outcome.written ? " written" : " " + outcome.error));
            });
    }

    testing::FakeScheduler scheduler;
    std::function<void()>* held = nullptr;
    BackgroundSave saves{scheduler, std::make_unique<SteppedExecutor>(held)};
    std::vector<int> written;
    std::vector<std::string> reported;
};

TEST_F(BackgroundSaveTest, RequestsWhileAWriteRunsCollapseIntoOneWriteOfTheLatest) {
    request(2);
    request(3);
    request(4);
    request(6);
    EXPECT_TRUE(written.empty());  // nothing on the interface thread
    run_held();
    EXPECT_EQ(written, std::vector<int>{2});
    EXPECT_TRUE(reported.empty());  // the outcome comes through the scheduler
    scheduler.run_posted();
    EXPECT_EQ(reported, std::vector<std::string>{"2 written"});
    run_held();
    scheduler.run_posted();
    EXPECT_EQ(written, (std::vector<int>{2, 6}));
    EXPECT_EQ(reported, (std::vector<std::string>{"2 written", "6 written"}));
    EXPECT_FALSE(saves.busy());
}

TEST_F(BackgroundSaveTest, FinishWaitsForTheRunningAndTheWaitingWriteAndReportsBoth) {
    request(1);
    request(4);
    saves.finish();
    EXPECT_EQ(written, (std::vector<int>{1, 4}));
    EXPECT_EQ(reported, (std::vector<std::string>{"1 disk full", "4 written"}));
    EXPECT_FALSE(saves.busy());
    scheduler.run_posted();  // the rings that came meanwhile find nothing left to report
    EXPECT_EQ(reported.size(), 2u);
}

TEST_F(BackgroundSaveTest, NamedFilesWaitInOrderAndEveryRequestOfOneFileHearsTheWriteThatCoveredIt) {
    const auto named = [this](const std::string& file, int version) {
        saves.request(
            [this, version] {
                written.push_back(version);
                return SaveOutcome{true, ""};
            },
            [this, file, version](const SaveOutcome&) { reported.push_back(file + std::to_string(version)); }, file);
    };
    named("a", 1);  // runs
    named("a", 2);
    named("b", 3);
    named("b", 4);  // replaces 3, which hears 4's outcome
    named("a", 5);  // waits behind b: a and b were asked in this order
    saves.finish();
    EXPECT_EQ(written, (std::vector<int>{1, 2, 4, 5}));
    EXPECT_EQ(reported, (std::vector<std::string>{"a1", "a2", "b3", "b4", "a5"}));
}

TEST_F(BackgroundSaveTest, VirtualTimeWritesAndReportsAtOnce) {
    saves.use_executor(make_save_executor(scheduler));
    request(3);
    EXPECT_EQ(written, std::vector<int>{3});
    EXPECT_EQ(reported, std::vector<std::string>{"3 disk full"});
    EXPECT_FALSE(saves.busy());
}

}  // namespace
}  // namespace orvane
