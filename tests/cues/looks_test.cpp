/*
 * Puts the ready-made looks, the random look, zero motion and the common ending cue_enable_send
 * through their paces. A look writes channels on the four fixtures, leaves locked ones alone, and
 * ends with a status that also says what is still needed to send live. Tests that must see which
 * channels were written scramble them first. The random tests use a fixed seed and, where one draw
 * proves little, repeat the look for many rounds.
 */
#include "cues/looks.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "cues/cue_enable_send.h"
#include "support/app_fixture.h"
#include "support/artnet_receiver.h"

namespace orvane {
namespace {

class LooksTest : public testing::AppTest {
protected:
    // A fixed seed repeats the same draws on every run, so that a test cannot pass one time and
    // fail the next.
    LooksTest() { app->looks.seed(7); }

    Looks& looks() { return app->looks; }

    // The default look with the given channels changed.
    static Json default_with(const Json& changes) {
        // All sixteen channels are listed, so a comparison with this also catches a channel that a
        // look failed to reset.
        Json want = {{"master", 70},    {"strobe", 0}, {"color", 2},  {"color_flow", 0},
                     {"graphic", 0},    {"group", 0},  {"size", 85},  {"scale", 0},
                     {"rot_center", 0}, {"rot_x", 0},  {"rot_y", 0},  {"x_pos", 127},
                     {"y_pos", 127},    {"wave_x", 0}, {"effect", 0}, {"effect_speed", 0}};
        for (const auto& [key, value] : changes.items()) want[key] = value;
        return want;
    }

    void scramble() {
        for (int i = 0; i < 4; ++i) {
            // Fixture 0 gets 200 and fixture 3 gets 203. No default value is that high, so
            // leftovers show, and the values differ between fixtures so that a mix-up shows too.
            for (const auto& channel : fixture(i).vars) fixture(i).set(channel.key, 200 + i, false, false);
        }
    }
};

TEST_F(LooksTest, FixedLooksStartFromTheDefaultLookOnEveryFixture) {
    struct Case {
        // std::function can hold a pointer to a member function and calls it on the Looks passed
        // as its argument.
        std::function<void(Looks&)> fire;
        std::string message;
        std::array<Json, 4> changes;
    };
    const Json none = Json::object();
    // Each row lists only what differs from the default look, one entry per fixture. Orbit and
    // mirror alternate between even and odd fixtures, such as 132 and 198 for rot_center, while
    // the cross look gives each fixture a colour of its own.
    const std::vector<Case> cases = {
        {&Looks::cue_static, "Cue: Static All", {none, none, none, none}},
        {&Looks::cue_basic2_test_card,
         "Cue: Basic Geometry 2 Test Card (Slot 49)",
         {Json{{"group", 25}, {"graphic", 196}}, Json{{"group", 25}, {"graphic", 196}},
          Json{{"group", 25}, {"graphic", 196}}, Json{{"group", 25}, {"graphic", 196}}}},
        {&Looks::cue_blue,
         "Cue: Blue Test / DMX color 12",
         {Json{{"color", 12}}, Json{{"color", 12}}, Json{{"color", 12}}, Json{{"color", 12}}}},
        {&Looks::cue_cross,
         "Cue: Cross Color",
         {Json{{"color", 22}}, Json{{"color", 17}}, Json{{"color", 12}}, Json{{"color", 32}}}},
        {&Looks::cue_orbit,
         "Cue: Slow Orbit",
         {Json{{"rot_center", 132}}, Json{{"rot_center", 198}}, Json{{"rot_center", 132}}, Json{{"rot_center", 198}}}},
        {&Looks::cue_mirror,
         "Cue: Mirror Split",
         {Json{{"x_pos", 95}, {"rot_center", 150}}, Json{{"x_pos", 160}, {"rot_center", 210}},
          Json{{"x_pos", 95}, {"rot_center", 150}}, Json{{"x_pos", 160}, {"rot_center", 210}}}},
        {&Looks::cue_landmark,
         "Cue: Landmark FX",
         {Json{{"effect", 225}, {"effect_speed", 30}}, Json{{"effect", 225}, {"effect_speed", 30}},
          Json{{"effect", 225}, {"effect_speed", 30}}, Json{{"effect", 225}, {"effect_speed", 30}}}},
        {&Looks::cue_random,
         "Cue: Random FX",
         {Json{{"effect", 240}, {"effect_speed", 45}, {"color", 46}},
          Json{{"effect", 240}, {"effect_speed", 45}, {"color", 46}},
          Json{{"effect", 240}, {"effect_speed", 45}, {"color", 46}},
          Json{{"effect", 240}, {"effect_speed", 45}, {"color", 46}}}},
    };
    for (const Case& c : cases) {
        // Scrambling before each row keeps the previous look from supplying values that this one
        // should write itself.
        scramble();
        c.fire(looks());
        for (int i = 0; i < 4; ++i) EXPECT_EQ(fixture(i).values_by_key(), default_with(c.changes[i])) << c.message << i;
        EXPECT_EQ(app->status.get(), c.message + " Arm output to send live.");
    }
}

TEST_F(LooksTest, SlowOrbitKeepsALockedRotation) {
    // The value goes in before the lock is set, so the lock cannot get in its way.
    fixture(1).set("rot_center", 40);
    fixture(1).lock_rotate.set(true);
    looks().cue_orbit();
    EXPECT_EQ(fixture(0).get("rot_center"), 132);
    // The locked fixture keeps its 40, while fixture 3, its odd-numbered neighbour in the pattern,
    // still gets 198.
    EXPECT_EQ(fixture(1).get("rot_center"), 40);
    EXPECT_EQ(fixture(3).get("rot_center"), 198);
}

TEST_F(LooksTest, RandomStyleNeverPicksTheTestCardAndReachesEveryOtherSlot) {
    std::set<std::pair<int, int>> seen;
    // The number of draws has to be large against the number of slots, as the test needs to see
    // each of them at least once.
    for (int i = 0; i < 40000; ++i) {
        const Looks::StyleChoice style = looks().random_style_choice();
        ASSERT_FALSE(style.group == 25 && style.graphic == 196);
        seen.insert({style.group, style.graphic});
    }
    std::set<std::pair<int, int>> want;
    for (const StyleFamily& family : RANDOM_STYLE_FAMILIES) {
        // The channel value is the slot times the family's step. In group 25 the step is 4, so
        // slot 49 gives 196, the test card that is taken out of the wanted set below.
        for (int slot = 0; slot < family.slot_count; ++slot) want.insert({family.group, slot * family.step});
    }
    want.erase({25, 196});
    EXPECT_EQ(seen, want);
}

TEST_F(LooksTest, RandomLookWithEverySwitchOffChangesOnlyGroupAndGraphic) {
    for (Observable<bool>* s : {&looks().randomize_strobe, &looks().randomize_color, &looks().randomize_color_flow,
                                &looks().randomize_gradient, &looks().randomize_wave, &looks().randomize_auto_scale,
                                &looks().randomize_rotate}) {
        s->set(false);
    }
    scramble();
    std::array<Json, 4> before;
    for (int i = 0; i < 4; ++i) before[i] = fixture(i).values_by_key();
    looks().cue_random_main_style_motion();
    for (int i = 0; i < 4; ++i) {
        Json after = fixture(i).values_by_key();
        const int group = after["group"], graphic = after["graphic"];
        EXPECT_TRUE(group == 0 || group == 25 || group == 50 || group == 75) << group;
        // Groups 0 and 25 place their graphics 4 apart, and groups 50 and 75 place them 6 apart.
        EXPECT_EQ(graphic % (group < 50 ? 4 : 6), 0) << graphic;
        // With the old group and graphic put back, one comparison shows that no other channel
        // moved.
        after["group"] = before[i]["group"];
        after["graphic"] = before[i]["graphic"];
        EXPECT_EQ(after, before[i]) << i;
    }
    EXPECT_EQ(app->status.get(), "Cue: Random Main Style + Pattern + FX/Motion Arm output to send live.");
    // Without the sound mode the look must not switch this trigger on; the test for the sound mode
    // checks the opposite.
    EXPECT_FALSE(app->triggers.effect_peak_to_speed.get());
}

TEST_F(LooksTest, RandomLookTouchesOnlyItsChannelsAndRespectsLocks) {
    scramble();
    // rot_center is normally drawn as well. The lock is what puts it among the kept channels
    // below.
    fixture(2).lock_rotate.set(true);
    const Json before = fixture(2).values_by_key();
    // Gathered over all rounds, since a single draw may happen to leave a channel at its old
    // value.
    bool any_motion_changed = false;
    for (int round = 0; round < 20; ++round) {
        looks().cue_random_main_style_motion();
        const Json after = fixture(2).values_by_key();
        for (const char* kept :
             {"master", "size", "x_pos", "y_pos", "rot_x", "rot_y", "effect", "effect_speed", "rot_center"}) {
            EXPECT_EQ(after[kept], before[kept]) << kept;
        }
        for (const char* drawn : {"strobe", "color", "color_flow", "wave_x", "scale"}) {
            any_motion_changed = any_motion_changed || after[drawn] != before[drawn];
        }
    }
    EXPECT_TRUE(any_motion_changed);
}

TEST_F(LooksTest, SoundModeSwitchesPeakToSpeedOn) {
    app->sound.randomize_effect_sound.set(true);
    looks().cue_random_main_style_motion();
    EXPECT_TRUE(app->triggers.effect_peak_to_speed.get());
}

TEST_F(LooksTest, AFixtureFollowsForRandomOnlyWithAValidSourceAndEveryFollowChannel) {
    struct Case {
        bool enabled;
        int source;
        bool random_switch;
        bool follows;
    };
    // The first row meets all conditions and each other row breaks one: the link is off, the
    // source is -1 or 4 and so outside 0 to 3, or one follow switch is off.
    for (const Case& c : std::initializer_list<Case>{{true, 0, true, true},
                                                     {false, 0, true, false},
                                                     {true, -1, true, false},
                                                     {true, 4, true, false},
                                                     {true, 0, false, false}}) {
        fixture(1).link_enabled.set(c.enabled);
        fixture(1).link_source.set(c.source);
        fixture(1).link_random.set(c.random_switch);
        EXPECT_EQ(looks().follows_link_for_random(1), c.follows) << c.enabled << c.source << c.random_switch;
    }
}

TEST_F(LooksTest, ALinkFollowerTakesTheRandomLookFromItsSource) {
    fixture(1).link_source.set(0);
    fixture(1).link_enabled.set(true);
    fixture(2).link_source.set(0);
    fixture(2).link_enabled.set(true);
    fixture(2).link_random.set(false);  // filtered: randomised on its own
    // A strobe value of its own makes it visible that the follower is overwritten by its source.
    fixture(1).set("strobe", 9, false, false);
    // A lock on a channel that the random look does not draw must not stop the fixture from
    // following.
    fixture(1).lock_x.set(true);
    looks().seed(3);
    looks().cue_random_main_style_motion();
    for (const char* key : {"group", "graphic", "strobe", "color", "color_flow", "wave_x", "scale", "rot_center"}) {
        EXPECT_EQ(fixture(1).get(key), fixture(0).get(key)) << key;
    }
    // Fixture 3 drew its own look; the chance that all eight match fixture 1 is nil.
    int same = 0;
    // The matches are counted because any single channel may agree by chance; only agreement on
    // all eight would mean that fixture 3 had followed.
    for (const char* key : {"group", "graphic", "strobe", "color", "color_flow", "wave_x", "scale", "rot_center"}) {
        same += fixture(2).get(key) == fixture(0).get(key) ? 1 : 0;
    }
    EXPECT_LT(same, 8);
}

TEST_F(LooksTest, TwentyChannelLooksSetGradientAndTheFixedLooksSetFullRgb) {
    // red and gradient exist only in this mode, so it has to be loaded before they are set.
    app->profile.load_mode("20CH");
    for (int i = 0; i < 4; ++i) {
        // Any value other than 255 would do here, as it lets the check see that the fixed look
        // writes red.
        fixture(i).set("red", 3, false);
        fixture(i).set("gradient", 0, false);
    }
    looks().cue_blue();
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(fixture(i).get("red"), 255);
        EXPECT_EQ(fixture(i).get("color"), 12);
    }
    bool gradient_drawn = false;
    for (int round = 0; round < 10; ++round) {
        looks().cue_random_main_style_motion();
        // One non-zero value on any fixture in any round is enough, so a draw of 0 does not fail
        // the test.
        for (int i = 0; i < 4; ++i) gradient_drawn = gradient_drawn || fixture(i).get("gradient") != 0;
    }
    EXPECT_TRUE(gradient_drawn);
}

TEST_F(LooksTest, EndingSaysWhatIsMissingOrSendsOneFrameAndClearsBlackout) {
    testing::ArtNetReceiver receiver;
    app->output.sender.port = receiver.port();
    // Neither armed nor started: the missing arm is reported first, and the message about
    // connecting appears only once the output is armed.
    cue_enable_send(app->output, app->status, "Look.");
    EXPECT_EQ(app->status.get(), "Look. Arm output to send live.");

    app->output.start_output();
    // Takes out whatever the start has sent, so that the empty read below proves the ending sent
    // nothing while the output was not armed.
    receiver.receive();
    cue_enable_send(app->output, app->status, "Look.");
    EXPECT_EQ(app->status.get(), "Look. Arm output to send live.");
    EXPECT_TRUE(receiver.receive().empty());
    // An ending that cannot send must leave the blackout on.
    EXPECT_TRUE(app->output.blackout().get());

    // Stopped and then armed, the output now lacks only the connection, which selects the other
    // message.
    app->output.stop_output();
    app->output.toggle_arm();
    cue_enable_send(app->output, app->status, "Look.");
    EXPECT_EQ(app->status.get(), "Look. Connect output to transmit.");

    app->output.start_output();
    scheduler.advance_ms(300);
    // The blackout is set on a running, armed output so that its removal is the work of the
    // ending, and the read after it empties the receiver.
    app->output.set_blackout(true);
    receiver.receive();
    cue_enable_send(app->output, app->status, "Look.");
    // With nothing missing, the message stands without an addition.
    EXPECT_EQ(app->status.get(), "Look.");
    EXPECT_FALSE(app->output.blackout().get());
    const auto frames = receiver.receive(1);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].data[0], 70);  // the default look's master, lit
    app->output.stop_output();
}

TEST_F(LooksTest, ZeroMotionStopsMotionEverywhereButOnLockedChannels) {
    scramble();
    // The lock is set after the scramble, so this channel holds 203, that is 200 + 3, and must
    // keep it.
    fixture(3).lock_rot_x.set(true);
    zero_motion(app->fixtures, app->output, app->status);
    for (int i = 0; i < 4; ++i) {
        for (const char* key : {"strobe", "color_flow", "scale", "rot_center", "rot_y", "wave_x", "effect_speed"}) {
            EXPECT_EQ(fixture(i).get(key), 0) << i << key;
        }
        EXPECT_EQ(fixture(i).get("rot_x"), i == 3 ? 203 : 0);
        // Master and effect are not motion and keep their scrambled values, whereas effect_speed
        // goes to 0.
        EXPECT_EQ(fixture(i).get("master"), 200 + i);
        EXPECT_EQ(fixture(i).get("effect"), 200 + i);
    }
    EXPECT_EQ(app->status.get(), "Zero motion loaded. Arm output to send live.");
}

TEST_F(LooksTest, SoundRandomToggleReportsItsState) {
    // The first call switches the mode on and the second switches it off again, so both status
    // texts are seen.
    looks().toggle_randomize_effect_sound();
    EXPECT_TRUE(app->sound.randomize_effect_sound.get());
    EXPECT_EQ(app->status.get(), "Sound Random ON (audio peak trigger).");
    looks().toggle_randomize_effect_sound();
    EXPECT_FALSE(app->sound.randomize_effect_sound.get());
    EXPECT_EQ(app->status.get(), "Sound Random OFF.");
}

}  // namespace
}  // namespace orvane
