// The order in which real-time priority is asked for, with every system call injected:
// what the process may use directly, then RealtimeKit, else ordinary priority, and the
// reason each answer gives.
#include "core/realtime.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <string>
#include <vector>

namespace orvane::realtime {
namespace {

// Answers as the RealtimeKit daemon would, from plain fields. A reason is written only with a
// refusal: a maximum below 1, a time limit of 0 or less, or grants set to false.
struct FakeRtkit : Rtkit {
    int max = 20;
    long long usec = 200000;
    bool grants = true;
    std::string refusal = "not permitted";
    // Thread id and priority of each request, refused ones included, so an empty list proves that
    // the daemon was not asked.
    std::vector<std::pair<long, int>> asked;

    int max_priority(std::string& why) override {
        if (max < 1) why = "no such service";
        return max;
    }
    long long rttime_usec_max(std::string& why) override {
        if (usec <= 0) why = "no property";
        return usec;
    }
    bool make_realtime(long thread_id, int priority, std::string& why) override {
        asked.emplace_back(thread_id, priority);
        if (!grants) why = refusal;
        return grants;
    }
};

// The rights and limits of a pretend computer, together with a log of what was asked of it. By
// default it grants no direct right to real-time priority, so a test sets just the fields it
// needs.
struct Machine {
    int inherited = 0;
    bool may_nice = false;
    int rtprio = 0;
    int fifo_max = 99;
    int set_error = 0;
    int rttime_error = 0;
    std::vector<int> fifo_asked;
    std::vector<long long> rttime_set;

    // The callbacks hold a pointer to this Machine, which must therefore outlive the System. They
    // read the fields when called, so a later change to a field still counts.
    System system(Rtkit* rtkit) {
        System s;
        s.current_priority = [this](long) { return inherited; };
        s.may_nice = [this] { return may_nice; };
        s.rtprio_limit = [this] { return rtprio; };
        s.fifo_max = [this] { return fifo_max; };
        // Returns an error number, 0 meaning success. The priority is logged before the answer, so
        // refused attempts show up too.
        s.set_fifo = [this](long, int priority) {
            fifo_asked.push_back(priority);
            return set_error;
        };
        s.limit_rttime = [this](long long usec) {
            rttime_set.push_back(usec);
            return rttime_error;
        };
        s.this_thread = [] { return 4242L; };
        s.rtkit = rtkit;
        return s;
    }
};

struct Case {
    const char* name;
    Machine machine;
    bool with_rtkit;
    FakeRtkit rtkit;
    Source source;
    int priority;
    const char* why_has;
};

Machine machine(int rtprio, bool may_nice = false, int set_error = 0, int inherited = 0) {
    Machine m;
    m.rtprio = rtprio;
    m.may_nice = may_nice;
    m.set_error = set_error;
    m.inherited = inherited;
    return m;
}

// A max of 0 plays a service that is not on the bus, since max_priority() then fills in its
// reason.
FakeRtkit rtkit_with(int max, bool grants = true, long long usec = 200000) {
    FakeRtkit r;
    r.max = max;
    r.grants = grants;
    r.usec = usec;
    return r;
}

TEST(Realtime, AsksDirectlyThenRealtimeKitThenSaysItIsOrdinary) {
    // The wanted priority is left to its default, 20. A limit of 10 lowers the request to 10, and
    // an unlimited one still asks for 20. With a limit of 50 and EPERM, the direct attempt fails
    // and RealtimeKit is tried next. An ordinary result has priority 0, and its reason names each
    // route that failed.
    const std::vector<Case> cases = {
        {"inherited from the start-up grant",
         machine(0, false, 0, 20),
         true,
         {},
         Source::direct,
         20,
         "SCHED_FIFO 20 granted at start"},
        {"capability: the wanted 20", machine(0, true), true, {}, Source::direct, 20, "with CAP_SYS_NICE"},
        {"rtprio limit 10 gives 10, not a refusal",
         machine(10),
         true,
         {},
         Source::direct,
         10,
         "within RLIMIT_RTPRIO 10"},
        {"unlimited rtprio gives 20", machine(INT_MAX), false, {}, Source::direct, 20, "SCHED_FIFO 20"},
        {"no right: RealtimeKit", machine(0), true, rtkit_with(20), Source::rtkit, 20, "RealtimeKit granted"},
        {"RealtimeKit's lower ceiling", machine(0), true, rtkit_with(9), Source::rtkit, 9, "priority 9"},
        {"direct refused by the kernel: RealtimeKit", machine(50, false, EPERM), true, rtkit_with(20), Source::rtkit,
         20, "RealtimeKit granted"},
        {"no right, no RealtimeKit",
         machine(0),
         false,
         {},
         Source::ordinary,
         0,
         "no right to SCHED_FIFO (RLIMIT_RTPRIO is 0 and no CAP_SYS_NICE); RealtimeKit not available"},
        {"RealtimeKit refuses", machine(0), true, rtkit_with(20, false), Source::ordinary, 0,
         "RealtimeKit refused: not permitted"},
        {"RealtimeKit not on the bus", machine(0), true, rtkit_with(0), Source::ordinary, 0,
         "RealtimeKit: no such service"},
        {"direct refused, RealtimeKit refuses: both reasons", machine(5, false, EPERM), true, rtkit_with(20, false),
         Source::ordinary, 0, "SCHED_FIFO 5 refused: Operation not permitted; RealtimeKit"},
    };
    // Copied because the run writes to the machine's and the daemon's logs, while the table is
    // const.
    for (Case c : cases) {
        Machine m = c.machine;
        const Grant grant = make_realtime(m.system(c.with_rtkit ? &c.rtkit : nullptr), 7);
        EXPECT_EQ(grant.source, c.source) << c.name;
        EXPECT_EQ(grant.priority, c.priority) << c.name;
        // Looks for a part of the reason, so the words around it may change freely.
        EXPECT_NE(grant.why.find(c.why_has), std::string::npos) << c.name << ": " << grant.why;
    }
}

TEST(Realtime, RealtimeKitIsAskedOnlyWithTheRealTimeCpuLimitItRequires) {
    Machine m = machine(0);
    FakeRtkit rtkit = rtkit_with(15, true, 180000);
    // Wanted 20 against the daemon's maximum of 15 gives 15. The request must carry the thread id
    // passed in, 31, and not the 4242 that this_thread returns.
    const Grant grant = make_realtime(m.system(&rtkit), 31, 20);
    EXPECT_EQ(grant.source, Source::rtkit);
    ASSERT_EQ(m.rttime_set.size(), 1u);
    EXPECT_EQ(m.rttime_set[0], 180000);
    ASSERT_EQ(rtkit.asked.size(), 1u);
    EXPECT_EQ(rtkit.asked[0], (std::pair<long, int>{31, 15}));

    // Where the limit cannot be set the daemon would refuse: it is not asked.
    Machine stuck = machine(0);
    stuck.rttime_error = EPERM;
    // This daemon would grant 20, so only the failed limit can explain why it is not asked.
    FakeRtkit unasked = rtkit_with(20);
    const Grant refused = make_realtime(stuck.system(&unasked), 31);
    EXPECT_EQ(refused.source, Source::ordinary);
    EXPECT_TRUE(unasked.asked.empty());
    EXPECT_NE(refused.why.find("RLIMIT_RTTIME not set"), std::string::npos) << refused.why;
}

TEST(Realtime, DirectNeverAsksAboveTheWantedOrTheSchedulersMaximum) {
    Machine m = machine(0, true);
    // The capability sets no limit of its own here, so the scheduler's maximum lowers the default
    // 20 to 12.
    m.fifo_max = 12;
    EXPECT_EQ(make_realtime(m.system(nullptr), 1).priority, 12);
    Machine low = machine(99);
    EXPECT_EQ(make_realtime(low.system(nullptr), 1, 5).priority, 5);
    // One entry means that 5 was asked for straight away, with no higher attempt before it,
    // although the limit would allow 99.
    EXPECT_EQ(low.fifo_asked, std::vector<int>{5});
}

TEST(Realtime, TheTextsTheConsoleShows) {
    // Compared whole, so a change of wording must be made here as well.
    EXPECT_EQ(timing_text(Source::direct), "timing: real-time (direct)");
    EXPECT_EQ(timing_text(Source::rtkit), "timing: real-time (rtkit)");
    EXPECT_EQ(timing_text(Source::ordinary), "timing: ordinary priority: frames may be late under load");
}

}  // namespace
}  // namespace orvane::realtime
