#include "persistence/window_geometry.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "persistence/data_folders.h"
#include "support/app_fixture.h"

namespace orvane {
namespace {
namespace fs = std::filesystem;

// Stands in for the main window and its open pop-outs.
class WindowsStandIn : public Views {
public:
    std::string read_main_window_geometry() override { return main; }
    // Logging each call lets an empty list prove that the window was left alone, while later reads
    // return the geometry just applied.
    void apply_main_window_geometry(const std::string& geometry) override {
        applied.push_back(geometry);
        main = geometry;
    }
    std::vector<std::pair<std::string, std::string>> open_popout_geometries() override { return open; }

    std::string main = "1920x1080+0+0";
    std::vector<std::string> applied;
    std::vector<std::pair<std::string, std::string>> open;
};

class WindowGeometryTest : public testing::AppTest {
protected:
    void SetUp() override { app->set_views(&windows); }
    // windows belongs to the derived fixture and is destroyed before the inherited members, so the
    // app has to let go of the pointer here.
    void TearDown() override { app->set_views(nullptr); }
    WindowsStandIn windows;
};

TEST(ParseGeometry, AcceptsSizeWithOrWithoutPlace) {
    // The plus only separates and the sign belongs to the number, so +-20 reads as y = -20;
    // geometry_text writes -5 in the same form.
    const auto full = parse_geometry("800x600+10+-20");
    ASSERT_TRUE(full);
    EXPECT_EQ(full->width, 800);
    EXPECT_EQ(full->height, 600);
    EXPECT_TRUE(full->has_position);
    EXPECT_EQ(full->x, 10);
    EXPECT_EQ(full->y, -20);
    const auto bare = parse_geometry("720x420");
    ASSERT_TRUE(bare);
    EXPECT_FALSE(bare->has_position);
    // A place needs both of its numbers, a zero width is refused, and so is a space inside the
    // text.
    for (const char* bad : {"", "x", "800", "800x", "0x10", "800x600+10", "800x600+a+b", "big", "800x600 +1+1"}) {
        EXPECT_FALSE(parse_geometry(bad)) << bad;
    }
    EXPECT_EQ(geometry_text(800, 600, -5, 7), "800x600+-5+7");
}

TEST_F(WindowGeometryTest, StoredRecordReplacesTheOldAndDropsEmptyEntries) {
    // Captured before the load so that its loss shows the pop-outs are replaced, not merged.
    capture_popout_geometry(app->persistence, "about", "920x640+1+1");
    apply_window_geometry_from_config(
        app->persistence,
        Json::parse(R"({"main": " 1600x900+5+5 ", "popouts": {"settings": "1160x760+3+4", "midi_debug": "  ",
                             "cue_player": "", "x": null}})"));
    EXPECT_EQ(windows.applied, std::vector<std::string>{"1600x900+5+5"});
    EXPECT_EQ(app->persistence.window_geometry,
              Json::parse(R"({"main": "1600x900+5+5", "popouts": {"settings": "1160x760+3+4"}})"));
    // The loaded record has no entry for about, so the caller's default comes back, trimmed;
    // settings is stored, so its default of 1x1 goes unused.
    EXPECT_EQ(popout_geometry_for_key(app->persistence, "about", " 920x640 "), "920x640");
    EXPECT_EQ(popout_geometry_for_key(app->persistence, "settings", "1x1"), "1160x760+3+4");
}

TEST_F(WindowGeometryTest, EmptyMainLeavesTheWindowAndNonObjectsAreIgnored) {
    apply_window_geometry_from_config(app->persistence, Json::parse(R"({"main": "", "popouts": []})"));
    apply_window_geometry_from_config(app->persistence, Json::parse(R"({"main": false})"));
    apply_window_geometry_from_config(app->persistence, Json::parse(R"(["1x1"])"));
    EXPECT_TRUE(windows.applied.empty());
    // One check after all three loads: main ends as an empty text although false was given, and
    // popouts as an object although a list was.
    EXPECT_EQ(app->persistence.window_geometry, Json::parse(R"({"main": "", "popouts": {}})"));
}

TEST_F(WindowGeometryTest, CaptureNeedsAKeyAndAGeometry) {
    capture_popout_geometry(app->persistence, "", "800x600+1+1");
    capture_popout_geometry(app->persistence, "about", "   ");
    EXPECT_EQ(app->persistence.window_geometry["popouts"], Json::object());
    // A record that is no object is rebuilt with an empty main before the capture goes in.
    app->persistence.window_geometry = Json("broken");
    capture_popout_geometry(app->persistence, "about", "800x600+1+1");
    EXPECT_EQ(app->persistence.window_geometry, Json::parse(R"({"main": "", "popouts": {"about": "800x600+1+1"}})"));
}

TEST_F(WindowGeometryTest, PayloadOverlaysOpenPopoutsOnTheRemembered) {
    capture_popout_geometry(app->persistence, "about", "920x640+1+1");
    capture_popout_geometry(app->persistence, "settings", "1160x760+2+2");
    // Written directly because a capture ignores blank text; the payload must leave it out.
    app->persistence.window_geometry["popouts"]["blank"] = " ";
    windows.main = "1700x950+30+40";
    windows.open = {{"settings", "1000x700+50+60"}, {"midi_debug", "980x520+7+7"}};
    // The open settings window wins over its remembered 1160x760, while about, not open, keeps
    // what was remembered.
    EXPECT_EQ(window_geometry_payload(app->persistence), Json::parse(R"({"main": "1700x950+30+40", "popouts": {
        "about": "920x640+1+1", "settings": "1000x700+50+60", "midi_debug": "980x520+7+7"}})"));
}

class StartupGeometryTest : public WindowGeometryTest {
protected:
    void SetUp() override {
        WindowGeometryTest::SetUp();
        // mkdtemp writes the final name over the X's, so this must be a writable array.
        char pattern[] = "/tmp/orvane-home-XXXXXX";
        home = mkdtemp(pattern);
        setenv("HOME", home.c_str(), 1);
    }
    void TearDown() override {
        fs::remove_all(home);
        WindowGeometryTest::TearDown();
    }
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // load reads it.
    static void write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }
    std::string home;
};

TEST_F(StartupGeometryTest, WorkingConfigFirstThenDefaultAndNeverThePointer) {
    // A valid record of its own, so 1111x111 would turn up in applied if startup followed the
    // pointer.
    const std::string other = home + "/other.json";
    write(other, R"({"window_geometry": {"main": "1111x111+1+1"}})");
    save_last_main_config_pointer(other);
    write(main_config_path(), R"({"window_geometry": {"main": "1300x800+2+2"}})");
    // A record that is no object counts as none, and the load moves on to the default config.
    write(working_main_config_path(), R"({"window_geometry": "not an object"})");
    load_startup_window_geometry(app->persistence);
    EXPECT_EQ(windows.applied, std::vector<std::string>{"1300x800+2+2"});

    write(working_main_config_path(), R"({"window_geometry": {"main": "1400x850+3+3", "popouts": {"about": "9x9"}}})");
    load_startup_window_geometry(app->persistence);
    EXPECT_EQ(windows.applied.back(), "1400x850+3+3");
    EXPECT_EQ(popout_geometry_for_key(app->persistence, "about", ""), "9x9");
}

TEST_F(StartupGeometryTest, NoRecordAnywhereKeepsTheDefault) {
    load_startup_window_geometry(app->persistence);
    EXPECT_TRUE(windows.applied.empty());
    EXPECT_EQ(app->persistence.window_geometry["main"], "1920x1080");
}

}  // namespace
}  // namespace orvane
