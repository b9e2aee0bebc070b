/*
 * Runs write jobs one at a time on an executor and hands each outcome back through a doorbell. A
 * request starts at once or joins the waiting queue; the job stores its outcome under a lock and
 * rings, then complete_if_done takes it, calls done and starts the next. The lock guards only the
 * outcome, since the running job and the queue are touched on the interface thread alone.
 */
#include "persistence/background_save.h"

#include <exception>
#include <thread>

namespace orvane {
namespace {

class ThreadSaveExecutor : public SaveExecutor {
public:
    // Destroying a std::thread that is still joinable ends the program, as does assigning over
    // one, so both the destructor and start join first.
    ~ThreadSaveExecutor() override { wait(); }
    void start(std::function<void()> job) override {
        wait();
        thread_ = std::thread(std::move(job));
    }
    void wait() override {
        if (thread_.joinable()) thread_.join();
    }

private:
    std::thread thread_;
};

class InlineSaveExecutor : public SaveExecutor {
public:
    void start(std::function<void()> job) override { job(); }
    void wait() override {}
};

}  // namespace

std::unique_ptr<SaveExecutor> make_save_executor(const Scheduler& scheduler) {
    if (scheduler.virtual_time()) return std::make_unique<InlineSaveExecutor>();
    return std::make_unique<ThreadSaveExecutor>();
}

BackgroundSave::BackgroundSave(Scheduler& scheduler, std::unique_ptr<SaveExecutor> executor)
    : executor_(std::move(executor)), doorbell_(scheduler.make_doorbell([this] { complete_if_done(); })) {}

BackgroundSave::~BackgroundSave() {
    finish();
}

void BackgroundSave::request(Write write, Done done, const std::string& file) {
    if (running_) {
        if (!waiting_.empty() && file.empty() && waiting_.back().file.empty()) {
            waiting_.back() = Job{std::move(write), std::move(done), file};
            return;
        }
        // Only the newest waiting job is compared: with B then C waiting, another B goes behind C.
        if (!waiting_.empty() && !file.empty() && waiting_.back().file == file) {
            Job& replaced = waiting_.back();
            replaced.write = std::move(write);
            replaced.done = [earlier = std::move(replaced.done), later = std::move(done)](const SaveOutcome& outcome) {
                if (earlier) earlier(outcome);
                if (later) later(outcome);
            };
            return;
        }
        waiting_.push_back(Job{std::move(write), std::move(done), file});
        return;
    }
    running_ = Job{std::move(write), std::move(done), file};
    start_running();
}

void BackgroundSave::start_running() {
    executor_->start([this, write = running_->write] {
        SaveOutcome outcome;
        try {
            outcome = write();
        } catch (const std::exception& e) {
            outcome = {false, e.what()};
        }
        {
            std::lock_guard lock(outcome_lock_);
            outcome_ = std::move(outcome);
        }
        // Rung after the outcome is stored, so the callback finds it.
        doorbell_->ring();
    });
    // An executor that ran the job already: report it now, as a write in place would.
    complete_if_done();
}

void BackgroundSave::complete_if_done() {
    std::optional<SaveOutcome> outcome;
    {
        std::lock_guard lock(outcome_lock_);
        // The swap empties outcome_, so a late ring after finish or an inline run reports nothing
        // twice.
        outcome.swap(outcome_);
    }
    if (!outcome || !running_) return;
    executor_->wait();  // the job has finished; this only ends its thread
    const Done done = std::move(running_->done);
    // Cleared before done runs, so a request made inside done starts at once; the check below then
    // leaves the queue to that job's completion.
    running_.reset();
    // Reported before the next write starts, so outcomes arrive in the order asked.
    if (done) done(*outcome);
    if (!waiting_.empty() && !running_) {
        running_ = std::move(waiting_.front());
        waiting_.pop_front();
        start_running();
    }
}

void BackgroundSave::finish() {
    // Each pass reports one job and starts the next, until the queue is empty.
    while (running_) {
        executor_->wait();
        complete_if_done();
    }
}

void BackgroundSave::use_executor(std::unique_ptr<SaveExecutor> executor) {
    // The running job belongs to the old executor, so it must end before that is replaced.
    finish();
    executor_ = std::move(executor);
}

}  // namespace orvane
