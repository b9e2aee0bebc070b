// Every way a whole state is recalled (cue from the grid and from a playlist, form cue,
// look, link copy, main configuration) reaches the frame stream once and whole: the test
// reads every frame handed to the stream and every frame sent.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "cues/cue_enable_send.h"
#include "support/app_fixture.h"
#include "support/artnet_receiver.h"

namespace orvane {
namespace {

using testing::ArtNetReceiver;

// Four fixtures, each with values of its own that tell the two states apart.
void set_state(App& app, int base) {
    for (FixtureModel& fixture : app.fixtures) {
        const int k = base + fixture.index * 7;
        fixture.set("master", 60 + k);
        fixture.set("color", 1 + k % 40);
        fixture.set("x_pos", 20 + k);
        fixture.set("y_pos", 200 - k);
        fixture.set("size", 30 + k);
        fixture.set("rot_x", 5 + k);
    }
}

class AtomicRecallTest : public testing::AppTest {
protected:
    AtomicRecallTest() {
        app->output.sender.port = receiver.port();
        app->output.streamer.published = [this](const DmxFrame& frame) { published.push_back(frame); };
    }

    void capture(const std::string& name, int base) {
        set_state(*app, base);
        app->cues.store_cue(name, app->cues.cue_from_current_state(name, fixture(0)));
    }
    void go_live() {
        app->output.toggle_arm();  // before the start: no master ramp
        app->output.start_output();
        scheduler.advance_ms(0);
        receiver.receive();
        published.clear();
    }
    // What the stream carries, one step of the frame clock later.
    std::vector<DmxFrame> sent() {
        scheduler.advance_ms(1);
        std::vector<DmxFrame> out;
        for (const auto& artdmx : receiver.receive()) {
            DmxFrame frame{};
            std::copy(artdmx.data.begin(), artdmx.data.end(), frame.begin());
            out.push_back(frame);
        }
        return out;
    }

    ArtNetReceiver receiver;
    std::vector<DmxFrame> published;
};

struct RecallPath {
    const char* name;
    std::function<void(App&)> before;  // the state the recall starts from
    std::function<void(App&)> recall;
    // A configuration load always loads a profile, which disarms: its frames are all
    // dark, as many as it writes. Every other recall publishes once.
    bool once = true;
};

TEST_F(AtomicRecallTest, EveryRecallIsPublishedOnceAndWhole) {
    capture("Warm", 0);
    capture("Cold", 90);
    app->cues.store_cue("Form Blue", {{"name", "Form Blue"}, {"color", "Blue"}, {"size", 33}, {"apply_to", "All"}});
    set_state(*app, 90);
    const Json cold_config = app->main_config_payload();
    const RecallPath paths[] = {
        {"grid cue", [](App& a) { a.cue_grid.fire_cue("Cold"); }, [](App& a) { a.cue_grid.fire_cue("Warm"); }},
        {"playlist cue", [](App& a) { a.cue_grid.fire_cue("Warm", true); },
         [](App& a) { a.cue_grid.fire_cue("Cold", true); }},
        {"form cue", [](App& a) { a.cue_grid.fire_cue("Warm"); }, [](App& a) { a.cue_grid.fire_cue("Form Blue"); }},
        {"form cue from a playlist", [](App& a) { a.cue_grid.fire_cue("Cold"); },
         [](App& a) { a.cue_grid.fire_cue("Form Blue", true); }},
        {"look", [](App& a) { a.cue_grid.fire_cue("Warm"); }, [](App& a) { a.looks.cue_cross(); }},
        {"random look", [](App& a) { a.cue_grid.fire_cue("Cold"); },
         [](App& a) { a.looks.cue_random_main_style_motion(); }},
        {"zero motion", [](App& a) { a.cue_grid.fire_cue("Warm"); },
         [](App& a) { zero_motion(a.fixtures, a.output, a.status); }},
        {"link", [](App& a) { a.cue_grid.fire_cue("Warm"); }, [](App& a) { a.links.apply_link(2, "Fixture 1"); }},
        {"copy once", [](App& a) { a.cue_grid.fire_cue("Cold"); }, [](App& a) { a.links.copy_once(3, "Fixture 2"); }},
        {"main configuration", [](App& a) { a.cue_grid.fire_cue("Warm"); },
         [&cold_config](App& a) { a.apply_main_config(cold_config); }, false},
    };
    go_live();
    for (const RecallPath& path : paths) {
        for (FixtureModel& each : app->fixtures) each.link_enabled.set(false);
        path.before(*app);
        const DmxFrame start = app->output.build_values();
        sent();
        published.clear();
        path.recall(*app);
        const DmxFrame end = app->output.build_values();
        ASSERT_NE(start, end) << path.name << ": the recall must change the light for this test to see anything";
        if (path.once) {
            ASSERT_EQ(published.size(), 1u) << path.name;
        }
        ASSERT_FALSE(published.empty()) << path.name;
        for (const DmxFrame& frame : published) EXPECT_EQ(frame, end) << path.name;
        for (const DmxFrame& frame : sent()) EXPECT_EQ(frame, end) << path.name;
    }
}

TEST_F(AtomicRecallTest, ADarkFrameIsNeverHeldBack) {
    capture("Warm", 0);
    go_live();
    const OutputEngine::FrameHold hold(app->output);
    app->cue_grid.fire_cue("Warm");
    EXPECT_TRUE(published.empty());
    app->output.panic();
    ASSERT_FALSE(published.empty());
    EXPECT_EQ(published.back(), DmxFrame{});
}

TEST_F(AtomicRecallTest, HoldsNestAndOnlyTheOutermostPublishes) {
    capture("Warm", 0);
    capture("Cold", 90);
    go_live();
    {
        const OutputEngine::FrameHold outer(app->output);
        app->cue_grid.fire_cue("Warm");
        app->cue_grid.fire_cue("Cold");
        EXPECT_TRUE(published.empty());
    }
    ASSERT_EQ(published.size(), 1u);
    EXPECT_EQ(published[0], app->output.build_values());
}

}  // namespace
}  // namespace orvane
