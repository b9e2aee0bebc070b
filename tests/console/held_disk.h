#pragma once
// A disk that holds every job the console's file runners are given, for tests that show
// what the interface thread does while a read or a write is still under way.
#include <functional>
#include <utility>
#include <vector>

#include "persistence/background_save.h"

namespace orvane {

// Every job any runner is given waits here, as on a slow disk, until the test lets it run
// (or the console waits for it, at close); what it did is then reported through the
// scheduler, as from a thread.
struct HeldDisk {
    std::vector<std::pair<const void*, std::function<void()>>> jobs;
    int run_all() {
        int ran = 0;
        while (!jobs.empty()) {
            auto job = std::move(jobs.front().second);
            jobs.erase(jobs.begin());
            job();
            ++ran;
        }
        return ran;
    }
    void run_of(const void* runner) {
        for (std::size_t i = 0; i < jobs.size();) {
            if (jobs[i].first != runner) {
                ++i;
                continue;
            }
            auto job = std::move(jobs[i].second);
            jobs.erase(jobs.begin() + static_cast<std::ptrdiff_t>(i));
            job();
        }
    }
};

class HeldExecutor : public SaveExecutor {
public:
    explicit HeldExecutor(HeldDisk& disk) : disk_(disk) {}
    void start(std::function<void()> job) override { disk_.jobs.emplace_back(this, std::move(job)); }
    void wait() override { disk_.run_of(this); }

private:
    HeldDisk& disk_;
};

}  // namespace orvane
