#include "core/fixture_links.h"

#include <gtest/gtest.h>

#include "console/wired_app_test.h"

namespace orvane {
namespace {

class FixtureLinksTest : public testing::WiredAppTest {
protected:
    FixtureLinks& links() { return app->links; }
    // Written around the checks, as a hand-edited file could.
    void follow(int follower, int source) {
        fixture(follower).link_source.set(source);
        fixture(follower).link_enabled.set(source >= 0);
    }
    void run_output() {
        app->output.start_output();
        scheduler.advance_ms(0);
        receiver.receive(1);
    }
};

TEST_F(FixtureLinksTest, LinkChecksRefuseSelfMissingAndCircularLinks) {
    follow(1, 0);  // F2 <- F1
    follow(3, 2);  // F4 <- F3, then F3 <- F4 behind the checks' back
    follow(2, 3);
    struct Case {
        int destination, source;
        bool allowed;
        const char* reason;
    };
    for (const Case& c : {
             Case{1, 1, false, "A fixture cannot link from itself."},
             Case{0, 4, false, "Selected source fixture does not exist."},
             Case{0, -1, false, "Selected source fixture does not exist."},
             Case{0, 1, false, "Link blocked because it would create a circular fixture link."},
             Case{0, 2, false, "Link blocked because the source chain already contains a loop."},
             Case{2, 1, true, "OK"},
         }) {
        const LinkCheck check = links().can_link_fixture(c.destination, c.source);
        EXPECT_EQ(check.allowed, c.allowed) << c.destination << "<-" << c.source;
        EXPECT_EQ(check.reason, c.reason) << c.destination << "<-" << c.source;
    }
    fixture(1).link_enabled.set(false);  // a link switched off ends the chain
    EXPECT_TRUE(links().can_link_fixture(0, 1).allowed);
    fixture(1).link_enabled.set(true);
    fixture(1).link_source.set(9);  // a source naming no fixture ends it too
    EXPECT_TRUE(links().can_link_fixture(0, 1).allowed);
}

TEST_F(FixtureLinksTest, AChangeRunsDownAChainOfThreeAndALockPassesItsOwnValueOn) {
    follow(1, 0);
    follow(2, 1);
    fixture(0).set("x_pos", 50);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(fixture(i).get("x_pos"), 50) << i;
    EXPECT_EQ(fixture(3).get("x_pos"), 127);

    fixture(1).lock_x.set(true);
    fixture(2).set("x_pos", 99);
    fixture(0).set("x_pos", 60);
    EXPECT_EQ(fixture(1).get("x_pos"), 50);
    EXPECT_EQ(fixture(2).get("x_pos"), 50);
}

TEST_F(FixtureLinksTest, AChannelTheFollowerRefusesStopsThere) {
    follow(1, 0);
    follow(2, 1);
    fixture(1).link_random.set(false);
    fixture(0).set("color", 7);
    EXPECT_EQ(fixture(1).get("color"), 2);
    EXPECT_EQ(fixture(2).get("color"), 2);
    fixture(0).set("red", 1);  // not in the 16CH map: nothing to follow
    fixture(0).set("size", 40);
    EXPECT_EQ(fixture(2).get("size"), 40);
}

TEST_F(FixtureLinksTest, TheScaleSwitchGovernsScale) {
    follow(1, 0);
    fixture(0).set("scale", 30);
    EXPECT_EQ(fixture(1).get("scale"), 30);
    fixture(1).link_scale.set(false);
    fixture(0).set("scale", 31);
    EXPECT_EQ(fixture(1).get("scale"), 30);
}

TEST_F(FixtureLinksTest, PropagationSendsNothingOfItsOwn) {
    follow(1, 0);
    follow(2, 1);
    run_output();
    fixture(0).set("y_pos", 10);
    EXPECT_EQ(receiver.receive(1).size(), 1u);  // the change path's one frame covers the followers
    fixture(0).apply({{"y_pos", 11}, {"master", 12}});
    EXPECT_EQ(receiver.receive(1).size(), 1u);
    EXPECT_EQ(fixture(2).get("master"), 12);
}

TEST_F(FixtureLinksTest, WholeFixturePropagationFollowsTheRulesAndRefreshesOnce) {
    follow(1, 0);
    follow(2, 1);
    fixture(1).link_master.set(false);
    fixture(2).lock_size.set(true);
    views.previews = views.infos = 0;
    fixture(0).apply({{"master", 200}, {"size", 10}, {"color", 12}}, {.send = false, .refresh_ui = false});
    EXPECT_EQ(fixture(1).get("master"), 70);
    EXPECT_EQ(fixture(2).get("master"), 70);  // F3 takes what F2 holds, not F1
    EXPECT_EQ(fixture(1).get("size"), 10);
    EXPECT_EQ(fixture(2).get("size"), 85);
    EXPECT_EQ(fixture(2).get("color"), 12);
    EXPECT_EQ(views.previews, 1);
    EXPECT_EQ(views.infos, 1);

    app->cues.clone_copy_cue_data.set(true);
    app->status.set("before");
    fixture(0).apply({{"color", 13}}, {.send = false});
    EXPECT_EQ(app->status.get(), "before");  // no cue entries cloned: nothing to report
}

TEST_F(FixtureLinksTest, ARefusedLinkIsSwitchedOffAndPropagationNeverLoops) {
    follow(0, 1);
    follow(1, 0);
    fixture(0).set("x_pos", 33);
    EXPECT_EQ(app->status.get(), "Link blocked because it would create a circular fixture link.");
    EXPECT_FALSE(fixture(1).link_enabled.get());
    EXPECT_EQ(fixture(1).link_source.get(), -1);
    EXPECT_EQ(fixture(1).get("x_pos"), 127);
    EXPECT_TRUE(fixture(0).link_enabled.get());
}

TEST_F(FixtureLinksTest, ApplyLinkChecksTheChoiceAndCopiesTheSource) {
    fixture(0).set("x_pos", 12);
    fixture(0).ilda_x_offset.set(20);
    fixture(0).ilda_y_offset.set(-5);
    fixture(0).ilda_calibration_enabled.set(false);
    fixture(1).lock_master.set(true);
    fixture(0).set("master", 201);
    follow(2, 1);
    run_output();

    EXPECT_EQ(links().apply_link(1, "Fixture 1"), "Fixture 1");
    EXPECT_TRUE(fixture(1).link_enabled.get());
    EXPECT_EQ(fixture(1).link_source.get(), 0);
    EXPECT_EQ(fixture(1).get("x_pos"), 12);
    EXPECT_EQ(fixture(1).get("master"), 70);  // locks respected
    EXPECT_EQ(fixture(1).ilda_x_offset.get(), 20);
    EXPECT_EQ(fixture(1).ilda_y_offset.get(), -5);
    EXPECT_FALSE(fixture(1).ilda_calibration_enabled.get());
    EXPECT_EQ(fixture(2).get("x_pos"), 127);  // its own followers catch up with its next change
    EXPECT_EQ(app->status.get(), "Fixture 2 linked from Fixture 1.");
    EXPECT_EQ(receiver.receive(1).size(), 1u);

    fixture(3).link_ilda_offset.set(false);
    links().apply_link(3, "Fixture 1");
    EXPECT_EQ(fixture(3).ilda_x_offset.get(), 0);

    EXPECT_EQ(links().apply_link(0, "Fixture 2"), "None");
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, "warning");
    EXPECT_EQ(dialogs.shown[0].title, "Link blocked");
    EXPECT_EQ(dialogs.shown[0].text, "Link blocked because it would create a circular fixture link.");
    EXPECT_FALSE(fixture(0).link_enabled.get());

    EXPECT_EQ(links().apply_link(0, "Fixture 9"), "None");
    EXPECT_EQ(dialogs.shown.back().text, "Selected source fixture does not exist.");
    links().apply_link(0, "Fixture");
    EXPECT_EQ(dialogs.shown.back().kind, "error");
    EXPECT_EQ(dialogs.shown.back().title, "Link failed");
    EXPECT_EQ(dialogs.shown.back().text, "Invalid source fixture.");

    links().apply_link(1, "None");
    EXPECT_FALSE(fixture(1).link_enabled.get());
    EXPECT_EQ(fixture(1).link_source.get(), -1);
    EXPECT_EQ(app->status.get(), "Fixture 2 link disabled.");
}

TEST_F(FixtureLinksTest, CopyOnceCopiesWithoutTouchingLinks) {
    follow(1, 2);
    fixture(1).link_random.set(false);
    fixture(0).set("color", 22);
    fixture(0).set("y_pos", 5);
    fixture(0).ilda_x_offset.set(9);
    links().copy_once(1, "Fixture 1");
    EXPECT_EQ(fixture(1).link_source.get(), 2);
    EXPECT_TRUE(fixture(1).link_enabled.get());
    EXPECT_EQ(fixture(1).get("y_pos"), 5);
    EXPECT_EQ(fixture(1).get("color"), 2);  // the follower's switches still limit the copy
    EXPECT_EQ(fixture(1).ilda_x_offset.get(), 9);
    EXPECT_EQ(app->status.get(), "Fixture 2 copied from Fixture 1.");

    links().copy_once(1, "None");
    links().copy_once(1, "Fixture 2");
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[0].title, "Copy Once");
    EXPECT_EQ(dialogs.shown[0].text, "Select a source fixture first.");
    EXPECT_EQ(dialogs.shown[1].title, "Copy blocked");
    EXPECT_EQ(dialogs.shown[1].text, "A fixture cannot copy from itself.");
}

}  // namespace
}  // namespace orvane
