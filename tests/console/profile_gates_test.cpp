/*
 * Checks the rules that stand between a stored channel value and the value sent out, along with
 * the profile, patch text, previews and row styles that depend on the same state. Loading a mode
 * rebuilds the fixtures and disarms the console, so tests that look at live output arm it
 * afterwards. The scheduler's time moves only when a test advances it, views record or intercept
 * calls to the pages, and the receiver collects the frames sent. Stored values stay raw
 * throughout; the gates work on the way out.
 */
#include "core/profile_gates.h"

#include <gtest/gtest.h>

#include "console/wired_app_test.h"

namespace orvane {
namespace {

class ProfileGatesTest : public testing::WiredAppTest {
protected:
    ProfileGates& gates() { return app->profile; }
    // toggle_arm flips the state, so without the check a console that is already armed would be
    // disarmed.
    void arm_directly() {
        if (!app->output.armed().get()) app->output.toggle_arm();
    }
};

// The two characters must stand together: "x20" counts, "2 0" does not. Any other text, the empty
// one included, means the 16-channel profile.
TEST_F(ProfileGatesTest, ModeNameIs20chForAnyTextHolding20) {
    for (const auto& [text, want] : std::initializer_list<std::pair<const char*, const char*>>{
             {"20CH Profile", "20CH"}, {"x20", "20CH"}, {"16CH Profile", "16CH"}, {"", "16CH"}, {"2 0", "16CH"}}) {
        gates().mode_var.set(text);
        EXPECT_EQ(gates().current_mode_name(), want) << text;
        // want is a const char*, so it is turned into a std::string first; a plain == would
        // compare pointers.
        EXPECT_EQ(gates().current_map().size(), std::string(want) == "20CH" ? 20u : 16u) << text;
    }
}

// Starts from a running, armed console with a moved start address, a locked master and one effect
// switch on, then checks which of these a mode load resets and which it keeps. The order of its
// steps is seen through the page callbacks.
TEST_F(ProfileGatesTest, LoadModeRebuildsRebindsDisarmsAndPatchesInOrder) {
    gates().start_vars[1]->set(300);
    fixture(0).lock_master.set(true);
    fixture(0).set("master", 9, true, false);
    gates().effect_toggle_state["0:strobe"] = true;
    app->output.start_output();
    arm_directly();
    int rebind_count = -1;
    bool armed_at_rebind = false;
    // Records the state at the moment the pages rebind, as the final state could not tell whether
    // disarming came before or after.
    views.on_rebind = [&] {
        rebind_count = fixture(0).count();
        armed_at_rebind = app->output.armed().get();
    };
    std::string patch_at_previews;
    // Keeps the patch text as the previews see it; it must already be the new one.
    views.on_previews = [&] { patch_at_previews = gates().patch.get(); };

    gates().load_mode("20CH");
    EXPECT_EQ(gates().mode_var.get(), "20CH Profile");
    for (int i = 0; i < 4; ++i) EXPECT_EQ(gates().start_vars[i]->get(), 1 + 20 * i);
    EXPECT_EQ(rebind_count, 20);              // pages rebind to the new values...
    EXPECT_TRUE(armed_at_rebind);             // ...before the console disarms
    EXPECT_EQ(fixture(0).get("master"), 70);  // the default look, locks ignored
    EXPECT_EQ(fixture(0).get("red"), 255);
    EXPECT_FALSE(app->output.armed().get());
    EXPECT_TRUE(app->output.blackout().get());
    EXPECT_EQ(app->output.arm_text().get(), "LASER DISARMED\nOutput disabled");
    EXPECT_EQ(gates().patch.get(), "Patch OK | F1 1-20  F2 21-40  F3 41-60  F4 61-80");
    EXPECT_EQ(patch_at_previews, gates().patch.get());
    EXPECT_EQ(app->status.get(), "20CH loaded. Disarmed.");
    EXPECT_TRUE(gates().effect_output_enabled(0, "strobe"));  // switches survive a switch
    EXPECT_TRUE(app->output.running());                       // the loop keeps running, dark

    gates().load_mode("20CH Profile");  // only "20CH" selects the 20-channel profile
    EXPECT_EQ(gates().current_mode_name(), "16CH");
    EXPECT_EQ(fixture(3).count(), 16);
    // The status repeats the argument as passed, not the name of the profile it selected.
    EXPECT_EQ(app->status.get(), "20CH Profile loaded. Disarmed.");
    EXPECT_EQ(gates().patch.get(), "Patch OK | F1 1-16  F2 17-32  F3 33-48  F4 49-64");
}

// A fixture covers its start up to start + channels - 1, so 500 with 20 channels ends at 519,
// beyond 512. Sharing a single slot is an overlap: 17-32 and 32-47 meet at 32. Fixtures past the
// end are named before overlapping pairs, and the order of the fixtures along the universe doesn't
// matter.
TEST_F(ProfileGatesTest, PatchTextWarnsAboutOverlapsAndTheUniverseEnd) {
    struct Case {
        const char* mode;
        int starts[4];
        const char* want;
    };
    for (const Case& c : {
             Case{"16CH", {1, 10, 33, 49}, "PATCH WARNING: F1/F2 overlap | F1 1-16  F2 10-25  F3 33-48  F4 49-64"},
             Case{"20CH", {1, 21, 41, 500}, "PATCH WARNING: F4 exceeds 512 | F1 1-20  F2 21-40  F3 41-60  F4 500-519"},
             Case{"16CH",
                  {1, 17, 32, 498},
                  "PATCH WARNING: F4 exceeds 512, F2/F3 overlap | F1 1-16  F2 17-32  F3 32-47  F4 498-513"},
             Case{"16CH",
                  {5, 5, 5, 21},
                  "PATCH WARNING: F1/F2 overlap, F1/F3 overlap, F2/F3 overlap | F1 5-20  F2 5-20  F3 5-20  F4 21-36"},
             Case{"16CH", {17, 1, 49, 33}, "Patch OK | F1 17-32  F2 1-16  F3 49-64  F4 33-48"},
         }) {
        // Must come before the starts are set, because loading a mode resets them.
        gates().load_mode(c.mode);
        fixture(1).enabled.set(false);  // disabled fixtures are checked like the others
        for (int i = 0; i < 4; ++i) gates().start_vars[i]->set(c.starts[i]);
        fixture(0).changed();  // the address fields run the change path without a key
        EXPECT_EQ(gates().patch.get(), c.want);
        fixture(1).enabled.set(true);
    }
}

TEST_F(ProfileGatesTest, GatesApplyInTheirOrder) {
    FixtureModel& f = fixture(1);
    // These offsets pass both ends of the byte range: 250 + 20 is held at 255, and 50 - 127 at 0.
    f.ilda_x_offset.set(20);
    f.ilda_y_offset.set(-127);
    struct Case {
        const char* key;
        int raw;
        // The stored group value decides whether the ILDA offset applies: 125 to 224 take it,
        // while 124 and 225 leave x_pos at 120.
        int group;
        // unlocked lets effect and effect_speed through, which are 0 otherwise. zone lifts the cap
        // of 127 on rot_x and rot_y. calibration turns the offsets on, and strobe_on is the switch
        // that strobe needs even when the others are open.
        bool unlocked, zone, calibration, strobe_on;
        int want;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"effect", 120, 0, false, false, true, false, 0},     {"effect", 120, 0, true, false, true, false, 120},
             {"effect_speed", 80, 0, false, true, true, true, 0},  {"rot_x", 200, 0, false, false, true, false, 127},
             {"rot_y", 128, 0, false, false, true, false, 127},    {"rot_x", 100, 0, false, false, true, false, 100},
             {"rot_y", 200, 0, false, true, true, false, 200},     {"x_pos", 120, 130, false, false, true, false, 140},
             {"x_pos", 120, 100, false, false, true, false, 120},  {"x_pos", 120, 124, false, false, true, false, 120},
             {"x_pos", 120, 125, false, false, true, false, 140},  {"x_pos", 120, 224, false, false, true, false, 140},
             {"x_pos", 120, 225, false, false, true, false, 120},  {"x_pos", 250, 200, false, false, true, false, 255},
             {"x_pos", 120, 130, false, false, false, false, 120}, {"y_pos", 50, 130, false, false, true, false, 0},
             {"strobe", 200, 0, true, true, true, false, 0},       {"strobe", 200, 0, false, false, true, true, 200},
             {"master", 77, 130, false, false, true, false, 77},   {"color", 33, 0, false, false, true, false, 33},
         }) {
        // The full state is set for each row, so no row depends on the one before it.
        f.set("group", c.group);
        gates().aperture_fx_unlocked.set(c.unlocked);
        gates().scale_speed_zone_enabled.set(c.zone);
        f.ilda_calibration_enabled.set(c.calibration);
        gates().effect_toggle_state["1:strobe"] = c.strobe_on;
        EXPECT_EQ(gates().effect_output_value(1, c.key, c.raw), c.want)
            << c.key << " " << c.raw << " group " << c.group;
    }
    EXPECT_EQ(gates().effect_output_value(7, "x_pos", 120), 120);  // no such fixture: no offset
}

// A switch that was never set counts as off, so these keys give 0 even for a raw 200. Keys outside
// the list have no switch and always count as enabled.
TEST_F(ProfileGatesTest, EffectSwitchesStartOffForTheirFiveKeysOnly) {
    for (std::string_view key : EFFECT_TRIGGER_KEYS) {
        EXPECT_FALSE(gates().effect_output_enabled(0, key)) << key;
        EXPECT_EQ(gates().effect_output_value(0, key, 200), 0) << key;
    }
    EXPECT_TRUE(gates().effect_output_enabled(0, "master"));
    EXPECT_EQ(ProfileGates::effect_state_key(3, "color_flow"), "3:color_flow");
}

TEST_F(ProfileGatesTest, EveryGateHoldsOnTheWireWhileStoredValuesStayRaw) {
    gates().load_mode("20CH");
    // Has to follow load_mode, which disarms the console and turns the blackout on.
    arm_directly();
    FixtureModel& f = fixture(2);  // slots 41-60
    f.set("effect", 120);
    f.set("rot_x", 200);
    f.set("group", 130);
    f.set("x_pos", 120);
    f.ilda_x_offset.set(20);
    f.set("strobe", 200);
    f.set("gradient", 90);
    gates().set_effect_output_enabled(2, "gradient", true);
    app->output.set_grand(128);
    f.set("master", 255);

    app->output.send_once(true);
    const auto frame = receiver.one_frame();
    // The frame counts from 0, so slot 41 is at index 40.
    const int base = 40;
    EXPECT_EQ(frame[base + 18], 0);    // effect: Aperture FX locked
    EXPECT_EQ(frame[base + 12], 127);  // rot_x: speed zone capped
    EXPECT_EQ(frame[base + 14], 140);  // x_pos: ILDA offset
    EXPECT_EQ(frame[base + 4], 0);     // strobe: switch off
    EXPECT_EQ(frame[base + 17], 90);   // gradient: switch on
    // A full master of 255 under a grand of 128 gives 255 * 128 / 255 = 128.
    EXPECT_EQ(frame[base + 0], 128);   // the grand master after the gates
    EXPECT_EQ(frame[base + 9], 170);   // size inverted after the gates
    // Reading the model again shows that the gates changed only the frame.
    EXPECT_EQ(f.get("effect"), 120);
    EXPECT_EQ(f.get("rot_x"), 200);
    EXPECT_EQ(f.get("x_pos"), 120);
    EXPECT_EQ(f.get("strobe"), 200);
}

// Fixture 1 follows 0 and fixture 2 follows 1, so one switch on fixture 0 must reach all three,
// while the unlinked fixture 3 stays off. However many fixtures change, a single frame goes out.
TEST_F(ProfileGatesTest, SwitchesRunDownTheLinkChainOnceEachAndSendOneFrame) {
    fixture(1).link_enabled.set(true);
    fixture(1).link_source.set(0);
    fixture(2).link_enabled.set(true);
    fixture(2).link_source.set(1);
    app->output.start_output();
    scheduler.advance_ms(0);
    // Takes the frame from the start of the output, so the counts below see only those caused by
    // switches.
    receiver.receive(1);

    gates().set_effect_output_enabled(0, "strobe", true);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(gates().effect_output_enabled(i, "strobe")) << i;
    EXPECT_FALSE(gates().effect_output_enabled(3, "strobe"));
    EXPECT_EQ(receiver.receive(1).size(), 1u);
    EXPECT_EQ(views.trigger_buttons,
              (std::vector<std::pair<int, std::string>>{{0, "strobe"}, {1, "strobe"}, {2, "strobe"}}));

    // Cutting strobe at fixture 1 also keeps the change from fixture 2, whose own link is still
    // open, because the switch travels only through fixtures that take it.
    fixture(1).link_random.set(false);
    gates().set_effect_output_enabled(0, "strobe", false);
    EXPECT_FALSE(gates().effect_output_enabled(0, "strobe"));
    EXPECT_TRUE(gates().effect_output_enabled(1, "strobe"));
    EXPECT_TRUE(gates().effect_output_enabled(2, "strobe"));
    EXPECT_EQ(receiver.receive(1).size(), 1u);

    fixture(1).link_scale.set(false);  // the "Scale" switch governs scale
    gates().set_effect_output_enabled(0, "scale", true, false);
    EXPECT_FALSE(gates().effect_output_enabled(1, "scale"));
    EXPECT_TRUE(receiver.receive().empty());  // send = false

    gates().set_effect_output_enabled(0, "master", true);  // not an effect key: ignored
    EXPECT_EQ(gates().effect_toggle_state.count("0:master"), 0u);
}

TEST_F(ProfileGatesTest, ALinkCycleCannotMakeSwitchPropagationLoop) {
    // A cycle can only come from state written around the link checks.
    fixture(0).link_enabled.set(true);
    fixture(0).link_source.set(1);
    fixture(1).link_enabled.set(true);
    fixture(1).link_source.set(0);
    gates().set_effect_output_enabled(0, "wave_x", true);
    EXPECT_TRUE(gates().effect_output_enabled(0, "wave_x"));
    EXPECT_TRUE(gates().effect_output_enabled(1, "wave_x"));
    // One button update for each of the two fixtures: the walk goes from 0 to 1 and does not enter
    // 0 again.
    EXPECT_EQ(views.trigger_buttons.size(), 2u);
}

// The first change sets a refresh 40 ms ahead, and later ones join it without moving it. Twenty
// steps of 1.5 ms make 30 ms, so none has run yet; another 10.1 ms passes the mark and gives one
// refresh for all four fixtures.
TEST_F(ProfileGatesTest, PreviewRefreshesAreCoalesced) {
    views.previews = 0;
    for (int i = 0; i < 20; ++i) {
        fixture(i % 4).set("size", 10 + i);
        scheduler.advance_ms(1.5);
    }
    EXPECT_EQ(views.previews, 0);
    scheduler.advance_ms(40 - 30 + 0.1);
    EXPECT_EQ(views.previews, 1);
    scheduler.advance_ms(500);
    EXPECT_EQ(views.previews, 1);

    // The pending 40 ms request wins over the later 10 ms one: nothing has run at 39 ms, and one
    // refresh runs at 40.
    gates().schedule_preview_refresh(40);
    gates().schedule_preview_refresh(10);  // a shorter delay doesn't advance a pending one
    scheduler.advance_ms(39);
    EXPECT_EQ(views.previews, 1);
    scheduler.advance_ms(1);
    EXPECT_EQ(views.previews, 2);
    // The flag must be cleared once the refresh has run, or later requests would be taken as
    // already pending.
    EXPECT_FALSE(gates().preview_refresh_pending);
    fixture(0).set("x_pos", 3);  // not a previewed channel
    scheduler.advance_ms(100);
    EXPECT_EQ(views.previews, 2);
}

// Effect 2 moves size and scale from the active style to the effect style and takes the active
// style from graphic. The profile matters as well: red on fixture 1 is active under 20CH and
// normal under 16CH.
TEST_F(ProfileGatesTest, HighlightsFollowTheEffectAndTheProfile) {
    auto style = [&](int fixture_index, const char* key) { return gates().row_style(fixture(fixture_index), key); };
    EXPECT_EQ(style(0, "size"), "ActiveRow.TFrame");
    EXPECT_EQ(style(0, "scale"), "ActiveRow.TFrame");
    EXPECT_EQ(style(0, "effect"), "NormalRow.TFrame");
    EXPECT_EQ(style(0, "graphic"), "ActiveRow.TFrame");

    views.highlights = 0;
    fixture(0).set("effect", 2);  // the change path asks the pages to restyle their rows
    EXPECT_EQ(views.highlights, 1);
    EXPECT_EQ(style(0, "size"), "EffectRow.TFrame");
    EXPECT_EQ(style(0, "scale"), "EffectRow.TFrame");
    EXPECT_EQ(style(0, "effect"), "EffectRow.TFrame");
    EXPECT_EQ(style(0, "graphic"), "NormalRow.TFrame");

    gates().load_mode("20CH");
    EXPECT_EQ(style(1, "red"), "ActiveRow.TFrame");
    EXPECT_EQ(style(1, "gradient"), "ActiveRow.TFrame");
    EXPECT_EQ(style(1, "strobe"), "ActiveRow.TFrame");
    gates().load_mode("16CH");
    EXPECT_EQ(style(1, "red"), "NormalRow.TFrame");
}

TEST_F(ProfileGatesTest, CurrentFixtureFallsBackToTheFirst) {
    // With four fixtures 0 to 3 are valid; 4 and -1 test both sides of that range.
    for (const auto& [selected, want] : std::initializer_list<std::pair<int, int>>{{2, 2}, {3, 3}, {4, 0}, {-1, 0}}) {
        gates().set_current_fixture_index(selected);
        EXPECT_EQ(gates().current_fixture().index, want) << selected;
    }
}

TEST_F(ProfileGatesTest, AFailingPageDoesNotStopTheRefresh) {
    views.fail_info = true;
    EXPECT_NO_THROW(gates().refresh_info());
    EXPECT_NO_THROW(app->output.refresh_monitor());
    // Both refreshes reached the failing page, so the first failure did not keep the second from
    // being tried.
    EXPECT_EQ(views.infos, 2);
}

}  // namespace
}  // namespace orvane
