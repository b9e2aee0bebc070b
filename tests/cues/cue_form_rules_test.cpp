/*
 * Checks the rules that turn a cue record into channel values, without an application or fixtures.
 * A record passes through build_from_data together with a form, which supplies members the record
 * lacks or holds in unusable form, and the result has a base and an alternate set of values.
 * Separately, target_fixtures_for_mode decides which fixture takes which set. The last cases go
 * the other way and check that a record loaded into the form comes out again unharmed.
 */
#include "cues/cue_form_rules.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

class CueFormRulesTest : public ::testing::Test {
protected:
    // Declared before the form because members are constructed in this order and the form is built
    // from it. Loading a record into the form writes the name through to this object.
    Observable<std::string> name{"New Cue"};
    CueForm form{name};

    // Returns just the base variant, enough wherever no split is involved. The current state of
    // the form takes part in the result.
    Json base(const Json& record) { return build_from_data(record, form).base; }
};

TEST_F(CueFormRulesTest, DefaultFormGivesTheDefaultLookOnEveryChannelOfBothProfiles) {
    const CueValues values = build_from_data(form.form_data(), form);
    const Json want = {{"master", 85}, {"strobe", 0},       {"color", 2},   {"color_flow", 0}, {"graphic", 0},
                       {"group", 0},   {"size", 85},        {"scale", 0},   {"rot_center", 0}, {"rot_x", 0},
                       {"rot_y", 0},   {"x_pos", 127},      {"y_pos", 127}, {"wave_x", 0},     {"gradient", 0},
                       {"effect", 0},  {"effect_speed", 0}, {"red", 255},   {"green", 255},    {"blue", 255}};
    EXPECT_EQ(Json(values.base), want);
    // Without a splitting motion both variants are equal, so it makes no difference which one a
    // fixture receives.
    EXPECT_EQ(values.alternate, values.base);
}

TEST_F(CueFormRulesTest, MembersBecomeChannelValues) {
    struct Case {
        Json record;
        const char* key;
        int want;
    };
    // Names are trimmed, numbers may come as text, and levels are held to 0 to 255: 300 gives 255,
    // -5 gives 0, and 12.9 is cut to 12. An unknown look or group gives 0, but an unknown colour
    // such as "Mauve" or "12.5" takes the form's colour, here 2. A motion with its own rotation
    // wins over the rotate member: "Slow Orbit" with rotate 10 gives 132, not 10.
    for (const Case& c : std::initializer_list<Case>{
             {{{"look", "Line Effect"}, {"speed", 30}}, "effect", 203},
             {{{"look", "Line Effect"}, {"speed", 30}}, "effect_speed", 30},
             {{{"look", " Random Effect "}}, "effect", 240},
             {{{"look", "Sparkles"}}, "effect", 0},
             {{{"look", ""}}, "effect", 0},
             {{{"color", 12}}, "color", 12},
             {{{"color", "12"}}, "color", 12},
             {{{"color", " Cyan "}}, "color", 22},
             {{{"color", 300}}, "color", 255},
             {{{"color", "Mauve"}}, "color", 2},
             {{{"color", "12.5"}}, "color", 2},
             {{{"group", "Edge Highlight"}}, "group", 50},
             {{{"group", 100}}, "group", 100},
             {{{"group", "Nope"}}, "group", 0},
             {{{"gradient", "Auto Add"}}, "gradient", 128},
             {{{"flow", "Reverse Fast"}}, "color_flow", 230},
             {{{"motion", "Slow Orbit"}, {"rotate", 10}}, "rot_center", 132},
             {{{"motion", "Reverse Orbit"}}, "rot_center", 198},
             {{{"motion", "Auto Scale"}}, "scale", 96},
             {{{"motion", "Wave"}}, "wave_x", 70},
             {{{"motion", "Color Flow"}, {"flow", "Forward Fast"}}, "color_flow", 32},
             {{{"size", 12.9}}, "size", 12},
             {{{"size", "40"}}, "size", 40},
             {{{"size", -5}}, "size", 0},
             {{{"size", "big"}}, "size", 85},
             {{{"size", nullptr}}, "size", 85},
             {{{"xpos", 300}}, "x_pos", 255},
             {{{"rotate", 7}}, "rot_center", 7},
         }) {
        EXPECT_EQ(base(c.record)[c.key], c.want) << c.record.dump() << " " << c.key;
    }
}

TEST_F(CueFormRulesTest, TheFormStandsInForMissingMembers) {
    // These differ from the defaults of 85, 2 and 0, so a result taken from a fixed default would
    // be noticed.
    form.size.set(140);
    form.color.set("Red");
    form.look.set("Animation Effect");
    EXPECT_EQ(base(Json::object())["size"], 140);
    EXPECT_EQ(base(Json::object())["effect"], 215);
    EXPECT_EQ(base({{"color", "Mauve"}})["color"], 7);  // an unknown name falls back to the form's colour
    // Text that is no number counts as missing, so the form's 140 is used.
    EXPECT_EQ(base({{"size", "huge"}})["size"], 140);
}

TEST_F(CueFormRulesTest, MirrorSplitSpreadsTheTwoVariants) {
    struct Case {
        int rotate;
        int base_x, base_rot, alt_x, alt_rot;
    };
    // The x positions are 95 and 160 whatever the rotation. Rotate 0 stays 0 on both sides, while
    // rotate 10 stays 10 on the base and becomes 198 on the alternate.
    for (const Case& c : {Case{0, 95, 0, 160, 0}, Case{10, 95, 10, 160, 198}}) {
        const CueValues v = build_from_data({{"motion", "Mirror Split"}, {"rotate", c.rotate}}, form);
        EXPECT_EQ(v.base["x_pos"], c.base_x) << c.rotate;
        EXPECT_EQ(v.base["rot_center"], c.base_rot) << c.rotate;
        EXPECT_EQ(v.alternate["x_pos"], c.alt_x) << c.rotate;
        EXPECT_EQ(v.alternate["rot_center"], c.alt_rot) << c.rotate;
    }
}

TEST(CueTargets, LayoutsPickFixturesAndVariants) {
    using V = CueVariant;
    struct Case {
        const char* apply_to;
        std::vector<std::pair<int, V>> want;
    };
    const std::vector<std::pair<int, V>> all = {{0, V::base}, {1, V::base}, {2, V::base}, {3, V::base}};
    // "Fixture 5" looks like a valid label but is outside the four fixtures and picks none. A
    // label of no known shape, such as "Everything", picks all of them.
    for (const Case& c : std::initializer_list<Case>{
             {"All", all},
             {"Fixture 4", {{3, V::base}}},
             {"Fixture 5", {}},
             {"1/2 Split", {{0, V::base}, {1, V::alternate}}},
             {"3/4 Split", {{2, V::base}, {3, V::alternate}}},
             {"Odd/Even Split", {{0, V::base}, {1, V::alternate}, {2, V::base}, {3, V::alternate}}},
             {"Everything", all},
         }) {
        std::vector<std::pair<int, V>> got;
        for (const CueTarget& t : target_fixtures_for_mode(c.apply_to)) got.emplace_back(t.fixture, t.variant);
        // Compares the order as well as the pairs, so targets must come in rising fixture order.
        EXPECT_EQ(got, c.want) << c.apply_to;
    }
}

TEST_F(CueFormRulesTest, LoadingKeepsWhatTheListsDoNotHoldAndLevelsThatAreNoNumbers) {
    // A marker again: "big" below is no number, so 99 has to survive the load.
    form.size.set(99);
    // Each member takes a different way in: 12 is shown as text, "Mystery" is kept though no list
    // holds it, and master 300 is limited to 255.
    form.set_form({{"name", "Odd"}, {"color", 12}, {"group", "Mystery"}, {"size", "big"}, {"master", 300}});
    EXPECT_EQ(name.get(), "Odd");
    EXPECT_EQ(form.color.get(), "12");
    EXPECT_EQ(form.size.get(), 99);
    EXPECT_EQ(form.master.get(), 255);
    const Json written = form.form_data();
    EXPECT_EQ(written["color"], 12);  // the number, not its text
    EXPECT_EQ(written["group"], "Mystery");
    // Once another colour is chosen, the number remembered from the load must no longer be
    // written.
    form.color.set("Blue");
    EXPECT_EQ(form.form_data()["color"], "Blue");
}

TEST_F(CueFormRulesTest, HelpTextFollowsTheLook) {
    // The text is worked out from the current look at each call, so a change shows at once.
    form.look.set("Line Effect");
    EXPECT_EQ(form.help_text(), "Line FX: color, size, position, and speed still matter.");
    form.look.set("Manual Pattern");
    EXPECT_EQ(form.help_text(), "Manual Pattern: Pattern Style chooses the bank. Pattern # scans inside that bank.");
}

}  // namespace
}  // namespace orvane
