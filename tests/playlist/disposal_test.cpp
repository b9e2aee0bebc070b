#include "playlist/disposal.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <utility>

namespace orvane {
namespace {

// Counts the frees of the values it stands for (a moved-from one stands for none) and
// whether each came on the thread that handed it over.
struct Freed {
    std::atomic<int> count{0};
    std::atomic<int> on_caller{0};
    std::thread::id caller = std::this_thread::get_id();
};

class Tracked {
public:
    explicit Tracked(Freed& freed) : freed_(&freed) {}
    Tracked(Tracked&& other) noexcept : freed_(std::exchange(other.freed_, nullptr)) {}
    Tracked& operator=(Tracked&&) = delete;
    ~Tracked() {
        if (!freed_) return;
        ++freed_->count;
        if (std::this_thread::get_id() == freed_->caller) ++freed_->on_caller;
    }

private:
    Freed* freed_;
};

TEST(DisposalTest, EveryValueIsFreedOnceAndWhereTheClockSays) {
    struct Case {
        const char* what;
        bool at_once;
        int values;
        int on_caller;
    } cases[] = {
        {"virtual time frees before dispose returns", true, 5, 5},
        {"real time frees on the disposal's thread", false, 200, 0},
        {"nothing handed over starts no thread", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Freed freed;
        {
            Disposal disposal(c.at_once);
            for (int n = 0; n < c.values; ++n) {
                disposal.dispose(Tracked(freed));
                if (c.at_once) {
                    EXPECT_EQ(freed.count.load(), n + 1);
                }
            }
        }
        // Gone with the disposal at the latest.
        EXPECT_EQ(freed.count.load(), c.values);
        EXPECT_EQ(freed.on_caller.load(), c.on_caller);
    }
}

}  // namespace
}  // namespace orvane
