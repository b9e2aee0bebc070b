#pragma once
// Files written (or read) away from the interface thread. The interface thread hands over
// what to write (a snapshot, so it may go on changing its own copy); a request made while
// a write runs waits, and a later one for the same file replaces the one waiting, so a
// burst of changes costs one more write of the latest state. Writes to other files wait
// in order. Each outcome comes back on the interface thread.
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "core/scheduler.h"

namespace orvane {

// Where the writes run. At most one job is given at a time.
class SaveExecutor {
public:
    virtual ~SaveExecutor() = default;
    virtual void start(std::function<void()> job) = 0;
    // Returns once the job started last has finished.
    virtual void wait() = 0;
};

// A thread per write; virtual time (engine tests) runs each write at once, in start.
std::unique_ptr<SaveExecutor> make_save_executor(const Scheduler& scheduler);
// Tests put their own executors in place: one made by this for each runner.
using MakeSaveExecutor = std::function<std::unique_ptr<SaveExecutor>()>;

struct SaveOutcome {
    bool written = false;
    std::string error;
};

class BackgroundSave {
public:
    using Write = std::function<SaveOutcome()>;            // runs on the executor
    using Done = std::function<void(const SaveOutcome&)>;  // runs on the interface thread

    BackgroundSave(Scheduler& scheduler, std::unique_ptr<SaveExecutor> executor);
    // Finishes what is running or waiting and reports it.
    ~BackgroundSave();
    BackgroundSave(const BackgroundSave&) = delete;
    BackgroundSave& operator=(const BackgroundSave&) = delete;

    // file names what is written: a waiting request for the same file is replaced, and its
    // done hears the outcome of the one that replaced it. Without a name a later request
    // replaces the unnamed one waiting, which is then never told (a newer choice won).
    void request(Write write, Done done, const std::string& file = "");
    // Waits for the running and the waiting write, and reports both before it returns.
    void finish();
    bool busy() const { return running_.has_value(); }
    // Tests put their own executor in place while nothing runs.
    void use_executor(std::unique_ptr<SaveExecutor> executor);

private:
    struct Job {
        Write write;
        Done done;
        std::string file;
    };
    void start_running();
    // The running write's outcome, when it has one: reported, and the waiting one started.
    void complete_if_done();

    std::unique_ptr<SaveExecutor> executor_;
    std::unique_ptr<Doorbell> doorbell_;
    std::optional<Job> running_;
    std::deque<Job> waiting_;
    std::mutex outcome_lock_;
    std::optional<SaveOutcome> outcome_;  // set by the executor, taken on the interface thread
};

}  // namespace orvane
