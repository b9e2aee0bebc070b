// Playlist steps and beat pulses fall on the tempo's exact grid, point n at the origin
// plus n beats, for a show-length hour at tempos whose beat is no whole number of
// milliseconds; a stalled interface thread moves no later point.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "playlist/playlist.h"
#include "playlist/step_grid.h"
#include "playlist/trigger_rig.h"

namespace orvane {
namespace {

constexpr double HOUR_MS = 3'600'000.0;
constexpr double STALL_MS = 500.0;  // a stalled interface, as a capture or a pop-out holds it
// FakeScheduler keeps deadlines as reals: a point is on time within rounding.
constexpr double RESOLUTION_MS = 1e-6;
constexpr int LOOP = 7;  // entries "0".."6": a step's cue names its place in the loop

struct Event {
    std::string name;
    double at;
};

// What a run of the grid showed: each event's grid point n (from its time) checked
// against the grid and, for the playlist, against the entry it fired.
struct GridCheck {
    double start, beat;
    std::vector<double> stalls;  // start times of the stalls, relative to start
    double stall_ms = STALL_MS;
    std::set<long long> on_time = {};
    double worst_on_time = 0.0;
    int late = 0;
    int wrong = 0;

    bool inside_stall(double offset) const {
        for (double s : stalls) {
            if (offset > s + RESOLUTION_MS && offset < s + stall_ms - RESOLUTION_MS) return true;
        }
        return false;
    }
    bool at_stall_end(double offset) const {
        for (double s : stalls) {
            if (std::abs(offset - (s + stall_ms)) <= RESOLUTION_MS) return true;
        }
        return false;
    }
    // loop_place: the entry's place in the loop, or -1 where events name no entry.
    void add(double at, int loop_place, double late_limit) {
        const double offset = at - start;
        const long long nearest = std::llround(offset / beat);
        const double off_grid = offset - static_cast<double>(nearest) * beat;
        if (std::abs(off_grid) <= RESOLUTION_MS) {
            on_time.insert(nearest);
            worst_on_time = std::max(worst_on_time, std::abs(off_grid));
            if (loop_place >= 0 && nearest % LOOP != loop_place) ++wrong;
            return;
        }
        // Late: only at the end of a stall, for the latest point it ate, by less than late_limit.
        const auto due = static_cast<long long>(std::floor(offset / beat));
        ++late;
        const bool placed = loop_place < 0 || due % LOOP == loop_place;
        if (!at_stall_end(offset) || !placed || offset - static_cast<double>(due) * beat > late_limit) ++wrong;
    }
    // Every point no stall hid came on time.
    int missing(double length_ms) const {
        int count = 0;
        const auto last = static_cast<long long>(std::floor(length_ms / beat));
        for (long long n = 0; n <= last; ++n) {
            if (!inside_stall(static_cast<double>(n) * beat) && !on_time.contains(n)) ++count;
        }
        return count;
    }
};

class BeatGridTest : public testing::TriggerTest {
protected:
    BeatGridTest() {
        app->playlist.fire_cue = [this](const std::string& name) { steps.push_back({name, scheduler.monotonic_ms()}); };
        app->playlist.has_cue = {};
        Json entries = Json::array();
        for (int i = 0; i < LOOP; ++i) entries.push_back({{"cue", std::to_string(i)}, {"ms", 1000}, {"beats", 1.0}});
        app->playlist.preview_playlist_entries = entries;
    }

    // Runs an hour of virtual time from start, the interface stalling stall_ms at each
    // of stalls (ms after start, in order).
    void run_hour(double start, const std::vector<double>& stalls, double stall_ms = STALL_MS) {
        for (double stall : stalls) {
            scheduler.advance_ms(start + stall - scheduler.monotonic_ms());
            scheduler.pause_ms(stall_ms);
        }
        scheduler.advance_ms(start + HOUR_MS - scheduler.monotonic_ms());
    }

    GridCheck run_playlist(double bpm, const std::vector<double>& stalls, double stall_ms = STALL_MS) {
        app->tempo.set_global_bpm(bpm);
        app->playlist.preview_playlist_mode.set(PlaylistMode::bpm);
        const double start = scheduler.monotonic_ms();
        app->playlist.start_preview_playlist();
        run_hour(start, stalls, stall_ms);
        app->playlist.stop_preview_playlist();
        GridCheck check{start, 60000.0 / bpm, stalls, stall_ms};
        for (const Event& e : steps) check.add(e.at, std::stoi(e.name), check.beat);
        return check;
    }

    GridCheck run_pulses(double bpm, const std::vector<double>& stalls) {
        app->tempo.global_bpm.set(bpm);
        auto_config(0, "strobe").mode.set("bpm");
        app->triggers.schedule_tick(0);
        const double start = scheduler.monotonic_ms();
        run_hour(start, stalls);
        app->triggers.cancel_timers();
        const double beat = 60000.0 / bpm;
        GridCheck check{start, beat, stalls};
        // A flash later than half a beat would run into the next one.
        for (double at : press_times("effect_trigger:0:strobe:piano")) check.add(at, -1, beat / 2.0);
        return check;
    }

    std::vector<Event> steps;
};

TEST_F(BeatGridTest, PlaylistStepsStayOnTheTempoForAnHour) {
    for (double bpm : {120.0, 128.0, 174.0}) {
        SCOPED_TRACE(bpm);
        steps.clear();
        const GridCheck check = run_playlist(bpm, {});
        EXPECT_EQ(steps.size(), static_cast<std::size_t>(std::floor(HOUR_MS / check.beat)) + 1);
        EXPECT_EQ(check.late, 0);
        EXPECT_EQ(check.wrong, 0);
        EXPECT_EQ(check.missing(HOUR_MS), 0);
        EXPECT_LE(check.worst_on_time, RESOLUTION_MS);
    }
}

// Stalls off the grid, starting on a point, and (at 120 BPM) ending on one.
const std::vector<double> STALLS = {10'000.3, 600'000.0, 1'800'123.4, 3'000'250.0, 3'599'000.0};

TEST_F(BeatGridTest, AStalledInterfaceMovesNoLaterStep) {
    struct Case {
        double bpm, stall_ms;
    };
    // A minute's stall passes over whole loops of the seven entries.
    for (const Case& c :
         std::initializer_list<Case>{{120, STALL_MS}, {128, STALL_MS}, {174, STALL_MS}, {174, 60'000}}) {
        SCOPED_TRACE(::testing::Message() << c.bpm << " BPM, stalls of " << c.stall_ms << " ms");
        steps.clear();
        const GridCheck check = run_playlist(c.bpm, STALLS, c.stall_ms);
        EXPECT_EQ(check.wrong, 0) << "a step off its grid point, or not the entry the grid showed";
        EXPECT_LE(check.late, static_cast<int>(STALLS.size())) << "at most one late step a stall, no burst";
        EXPECT_GT(check.late, 0) << "a stall that ate a step shows it when it ends";
        EXPECT_EQ(check.missing(HOUR_MS), 0);
    }
}

TEST_F(BeatGridTest, BeatPulsesStayOnTheTempoAndAStallMovesNoLaterOne) {
    struct Case {
        double bpm;
        std::vector<double> stalls;
    };
    for (const Case& c : std::initializer_list<Case>{{120, {}}, {128, {}}, {174, {}}, {120, STALLS}, {174, STALLS}}) {
        SCOPED_TRACE(::testing::Message() << c.bpm << " BPM, " << c.stalls.size() << " stalls");
        presses.clear();
        auto_config(0, "strobe").last_fire_ms.reset();
        const GridCheck check = run_pulses(c.bpm, c.stalls);
        EXPECT_EQ(check.wrong, 0);
        EXPECT_LE(check.late, static_cast<int>(c.stalls.size()));
        EXPECT_EQ(check.missing(HOUR_MS), 0);
        EXPECT_LE(check.worst_on_time, RESOLUTION_MS);
    }
}

TEST(StepGrid, CountsWholeStepsUpToNowFromTheOrigin) {
    struct Case {
        double origin, unit, units, now, want;
    };
    const double beat = 60000.0 / 174;
    for (const Case& c : std::initializer_list<Case>{
             {0, 500, 1, 499.9, 0},
             {0, 500, 1, 500, 1},
             {100, 500, 1, 1600, 3},
             {0, beat, 1, 10'440 * beat, 10'440},         // an hour at 174 BPM, on the point
             {0, beat, 1, 10'440 * beat - 1e-7, 10'440},  // a rounding before it counts as on it
             {0, beat, 1, 10'440 * beat - 1e-2, 10'439},
             {0, beat, 7, 10'440 * beat, 1491},  // whole loops of seven
             {0, 1, 100, 50, 0},
             {1000, 1, 100, 500, 0},  // before the grid
         }) {
        StepGrid grid;
        grid.start(c.origin, c.unit);
        EXPECT_EQ(grid.steps_passed(c.units, c.now), c.want) << c.unit << " x " << c.units << " at " << c.now;
    }
}

TEST(StepGrid, ARetimeKeepsThePointsAlreadyPassed) {
    StepGrid grid;
    grid.start(1000, 500);
    grid.step(3);
    grid.retime(250);
    EXPECT_EQ(grid.point_ms(), 2500);
    EXPECT_EQ(grid.point_after_ms(2), 3000);
}

}  // namespace
}  // namespace orvane
