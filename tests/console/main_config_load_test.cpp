#include <gtest/gtest.h>

#include "console/config_fixture.h"
#include "console/main_config.h"

namespace orvane {
namespace {

using LoadConfigTest = testing::ConfigTest;

TEST_F(LoadConfigTest, FilesThatAreNoObjectStopWithTheBoxAndKeepThePath) {
    app->persistence.current_main_config_path = "/before.json";
    for (const char* text : {"not json", "[1, 2]", "\"text\"", "{\"grand\": 12,", ""}) {
        dialogs.shown.clear();
        const std::string path = write_config_text("bad.json", text);
        EXPECT_FALSE(app->persistence.load_main_config(false, path)) << text;
        ASSERT_EQ(dialogs.shown.size(), 1u) << text;
        EXPECT_EQ(dialogs.shown[0].kind, "error");
        EXPECT_EQ(dialogs.shown[0].title, "Load Main Config");
        EXPECT_FALSE(dialogs.shown[0].text.empty());
        EXPECT_EQ(app->persistence.current_main_config_path, "/before.json");
        EXPECT_EQ(app->output.grand().get(), 255);
    }
}

// A universe beyond what Art-Net can address would be sent on another one (99999 went
// out on 1695): it is refused by name, with the file it came from.
TEST_F(LoadConfigTest, AUniverseOutsideArtNetsRangeIsRefusedNamingTheFile) {
    struct Case {
        Json universe;
        bool loads;
        int want;
    };
    for (const Case& c : std::initializer_list<Case>{{0, true, 0},
                                                     {32767, true, 32767},
                                                     {"12", true, 12},
                                                     {99999, false, 5},
                                                     {32768, false, 5},
                                                     {-1, false, 5},
                                                     {1e12, false, 5},
                                                     {"99999", false, 5}}) {
        const std::string what = c.universe.dump();
        dialogs.shown.clear();
        app->output.universe.set(5);
        const std::string path = write_config("show.json", Json{{"universe", c.universe}, {"fps", 20}});
        EXPECT_EQ(app->persistence.load_main_config(false, path), c.loads) << what;
        EXPECT_EQ(app->output.universe.get(), c.want) << what;
        if (c.loads) {
            EXPECT_FALSE(boxed("error", "Load Main Config")) << what;
            continue;
        }
        ASSERT_EQ(dialogs.shown.size(), 1u) << what;
        const std::string& text = dialogs.shown[0].text;
        EXPECT_EQ(text.rfind("show.json: ", 0), 0u) << text;
        EXPECT_NE(text.find("universe"), std::string::npos) << text;
        EXPECT_NE(text.find("0 to 32767"), std::string::npos) << text;
    }
}

TEST_F(LoadConfigTest, AMissingFileWarnsUnlessQuiet) {
    const std::string path = (config_dir() / "gone.json").string();
    EXPECT_FALSE(app->persistence.load_main_config(true, path));
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_FALSE(app->persistence.load_main_config(false, path));
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, "warning");
    EXPECT_EQ(dialogs.shown[0].text, "No file found: gone.json");
}

TEST_F(LoadConfigTest, AnUnreadableUniverseStopsTheLoadWhereItIs) {
    app->persistence.current_main_config_path = "/before.json";
    for (const char* key : {"universe", "fps"}) {
        dialogs.shown.clear();
        const std::string path = write_config(
            "u.json", Json{{"target_ip", "127.0.0.9"}, {key, "x"}, {"grand", 17}, {"starts", Json::array({9})}});
        EXPECT_FALSE(app->persistence.load_main_config(false, path));
        EXPECT_TRUE(boxed("error", "Load Main Config")) << key;
        EXPECT_EQ(app->output.target_ip.get(), "127.0.0.9");  // the steps before it stay applied
        EXPECT_EQ(app->output.grand().get(), 255);            // the steps after it never ran
        EXPECT_EQ(app->profile.start_vars[0]->get(), 1);
        EXPECT_EQ(app->persistence.current_main_config_path, "/before.json");
    }
    const std::string path = write_config("s.json", Json{{"starts", 5}, {"fixture_enabled", {false}}});
    EXPECT_FALSE(app->persistence.load_main_config(true, path));
    EXPECT_TRUE(fixture(0).enabled.get());
}

TEST_F(LoadConfigTest, NumbersAreConvertedAndClamped) {
    const std::string path = write_config("n.json", Json::parse(R"({
        "universe": "3", "fps": 12.9, "grand": "abc", "mouse_wheel_step": 99,
        "random_sound_peak_threshold": "high", "random_sound_peak_cooldown_s": 99,
        "random_sound_peak_band": " MID ", "effect_trigger_beats": 0,
        "preview_playlist_peak_cooldown_ms": "abc", "preview_playlist_peak_poll_ms": 1000,
        "master_audio_gain": -7, "preview_playlist_audio_attack_ms": 5.7,
        "fixture_ilda_calibration": [{"x_offset": "abc", "y_offset": 500, "enabled": 0}, 7, {"x_offset": 5}]
    })"));
    ASSERT_TRUE(app->persistence.load_main_config(true, path));
    EXPECT_EQ(app->output.universe.get(), 3);
    EXPECT_EQ(app->output.fps.get(), 12);
    EXPECT_EQ(app->output.grand().get(), 0);  // a word loads as the lower limit
    EXPECT_EQ(app->profile.mouse_wheel_step.get(), 20);
    EXPECT_EQ(app->sound.random_sound_peak_threshold.get(), 0.62);  // no number: kept
    EXPECT_EQ(app->sound.random_sound_peak_cooldown_s.get(), 5.0);
    EXPECT_EQ(app->sound.random_sound_peak_band.get(), "mid");
    EXPECT_EQ(app->triggers.effect_trigger_beats.get(), 0.25);
    EXPECT_EQ(app->playlist.preview_playlist_peak_cooldown_ms.get(), 150);
    EXPECT_EQ(app->playlist.preview_playlist_peak_poll_ms.get(), 250);
    EXPECT_EQ(app->audio.master_audio_gain.get(), -1.0);
    EXPECT_EQ(app->audio.preview_playlist_audio_attack_ms.get(), 5);
    EXPECT_EQ(fixture(0).ilda_x_offset.get(), -127);
    EXPECT_EQ(fixture(0).ilda_y_offset.get(), 127);
    EXPECT_FALSE(fixture(0).ilda_calibration_enabled.get());
    EXPECT_EQ(fixture(1).ilda_x_offset.get(), 0);  // not an object: skipped
    EXPECT_EQ(fixture(2).ilda_x_offset.get(), 5);
}

TEST_F(LoadConfigTest, TextsAreCleanedAsTheirSettingsExpect) {
    const std::string path = write_config("t.json", Json::parse(R"({
        "target_ip": 5, "session_cues_file_path": "   ", "preview_playlist_name": "",
        "preview_playlist_mode": " BPM ", "preview_playlist_audio_input": null,
        "random_sound_peak_band": null, "preview_playlist_file": null, "midi_config_name": "Club Rig #2"
    })"));
    app->cues.session_cues_file_path.set("/keep.json");
    app->playlist.preview_playlist_file.set("/old.json");
    ASSERT_TRUE(app->persistence.load_main_config(true, path));
    EXPECT_EQ(app->output.target_ip.get(), "5");
    EXPECT_EQ(app->cues.session_cues_file_path.get(), "/keep.json");  // blank: not applied
    EXPECT_EQ(app->playlist.preview_playlist_name.get(), "Default Playlist");
    EXPECT_EQ(app->playlist.preview_playlist_mode.get(), PlaylistMode::bpm);
    EXPECT_EQ(app->audio.preview_playlist_audio_input.get(), "Default");
    EXPECT_EQ(app->sound.random_sound_peak_band.get(), "full");
    EXPECT_EQ(app->playlist.preview_playlist_file.get(), "");
    EXPECT_EQ(app->midi.midi_config_file.get(), "midi_config_Club_Rig__2.json");

    ASSERT_TRUE(app->persistence.load_main_config(true, write_config("m.json", {{"preview_playlist_mode", "beats"}})));
    EXPECT_EQ(app->playlist.preview_playlist_mode.get(), PlaylistMode::ms);
}

TEST_F(LoadConfigTest, TheTempoComesFromTheFirstTempoPresent) {
    struct Case {
        Json data;
        double want;
    };
    for (const Case& c : std::initializer_list<Case>{{{{"global_bpm", 128.456}, {"effect_bpm", 90}}, 128.46},
                                                     {{{"effect_bpm", 12}, {"preview_playlist_bpm", 90}}, 30.0},
                                                     {{{"preview_playlist_bpm", 90}}, 90.0},
                                                     {{{"global_bpm", "fast"}, {"effect_bpm", 70}}, 90.0},
                                                     {Json::object(), 90.0}}) {
        ASSERT_TRUE(app->persistence.load_main_config(true, write_config("b.json", c.data)));
        EXPECT_EQ(app->tempo.global_bpm.get(), c.want) << c.data.dump();
    }
}

TEST_F(LoadConfigTest, TheProfileComesFirstAndAnyLoadDisarms) {
    struct Case {
        Json mode;
        const char* want;
    };
    for (const Case& c : std::initializer_list<Case>{{"20CH Profile", "20CH"},
                                                     {"16", "16CH"},
                                                     {"x20x", "20CH"},
                                                     {20, "20CH"},
                                                     {nullptr, "16CH"},
                                                     {"20CH", "20CH"}}) {
        app->output.toggle_arm();  // every load disarms
        ASSERT_TRUE(app->persistence.load_main_config(true, write_config("p.json", {{"mode", c.mode}})));
        EXPECT_EQ(app->profile.current_mode_name(), c.want) << c.mode.dump();
        EXPECT_FALSE(app->output.armed().get());
        EXPECT_TRUE(app->output.blackout().get());
    }
    // Without a mode the profile in force is put in force again, with the same reset.
    app->output.toggle_arm();
    app->profile.start_vars[1]->set(300);
    ASSERT_TRUE(app->persistence.load_main_config(true, write_config("p.json", {{"grand", 1}})));
    EXPECT_EQ(app->profile.current_mode_name(), "20CH");
    EXPECT_FALSE(app->output.armed().get());
    EXPECT_EQ(app->profile.start_vars[1]->get(), 21);
}

TEST_F(LoadConfigTest, StartsTakeTheFirstFourClamped) {
    for (int i = 0; i < 4; ++i) app->profile.start_vars[i]->set(200 + i);
    ASSERT_TRUE(app->persistence.load_main_config(true, write_config("s.json", {{"starts", {5}}})));
    EXPECT_EQ(app->profile.start_vars[0]->get(), 5);
    for (int i = 1; i < 4; ++i) EXPECT_EQ(app->profile.start_vars[i]->get(), 1 + 16 * i);  // reset by the profile
    ASSERT_TRUE(app->persistence.load_main_config(true, write_config("s.json", {{"mode", "20CH"}, {"starts", {5}}})));
    for (int i = 1; i < 4; ++i) EXPECT_EQ(app->profile.start_vars[i]->get(), 1 + 20 * i);
    ASSERT_TRUE(app->persistence.load_main_config(
        true, write_config("s.json", {{"starts", Json::parse(R"([0, "abc", 600, "7", 99])")}})));
    EXPECT_EQ(fixture(0).start(), 1);
    EXPECT_EQ(fixture(1).start(), 1);
    EXPECT_EQ(fixture(2).start(), 512);
    EXPECT_EQ(fixture(3).start(), 7);
}

TEST_F(LoadConfigTest, LinksAreClearedThenCheckedOneByOne) {
    fixture(3).link_enabled.set(true);
    fixture(3).link_source.set(2);
    const std::string path = write_config("l.json", Json::parse(R"({"fixture_links": [
        {"enabled": true, "source": 1},
        {"enabled": true, "source": 0},
        {"enabled": true, "source": 2},
        {"enabled": 1, "source": "2"}
    ]})"));
    ASSERT_TRUE(app->persistence.load_main_config(true, path));
    // 0 <- 1 is fine; 1 <- 0 would close a loop; 2 <- 2 is a self-link; 3 <- 2 is fine.
    EXPECT_TRUE(fixture(0).link_enabled.get());
    EXPECT_EQ(fixture(0).link_source.get(), 1);
    EXPECT_FALSE(fixture(1).link_enabled.get());
    EXPECT_EQ(fixture(1).link_source.get(), -1);
    EXPECT_FALSE(fixture(2).link_enabled.get());
    EXPECT_TRUE(fixture(3).link_enabled.get());
    EXPECT_EQ(fixture(3).link_source.get(), 2);

    ASSERT_TRUE(app->persistence.load_main_config(true, write_config("l.json", Json::parse(R"({"fixture_links": [
        {"enabled": false, "source": 1}, {"enabled": true, "source": 7}, {"enabled": true, "source": "x"},
        {"enabled": true}]})"))));
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(fixture(i).link_enabled.get()) << i;
}

TEST_F(LoadConfigTest, FixtureValuesKeepOnlyTheChannelsOfTheProfile) {
    Json values = Json::object();
    for (const ChannelEntry& entry : MODE_20) values[std::string(entry.key)] = 200;
    values["master"] = 999;
    values["bogus"] = 5;
    fixture(1).lock_master.set(true);
    const std::string path = write_config("v.json", {{"mode", "16CH"}, {"fixture_values", {values, values, 3}}});
    ASSERT_TRUE(app->persistence.load_main_config(true, path));
    const Json loaded = fixture(0).values_by_key();
    EXPECT_EQ(loaded.size(), 16u);
    for (const char* dropped : {"red", "green", "blue", "gradient", "bogus"}) EXPECT_FALSE(loaded.contains(dropped));
    EXPECT_EQ(loaded["master"], 255);
    EXPECT_EQ(loaded["x_pos"], 200);
    EXPECT_EQ(fixture(1).get("master"), 255);  // loading ignores locks
    EXPECT_EQ(fixture(2).get("master"), 70);   // not an object: the default look stays
}

TEST_F(LoadConfigTest, ValuesPositionsAndGatesDoNotRunDownTheLinks) {
    // Fixture 1 follows fixture 3, which the file fills later: each keeps its own values.
    const std::string path = write_config("p.json", Json::parse(R"({
        "fixture_links": [{"enabled": true, "source": 2}, {}, {}, {}],
        "fixture_position_settings": [{"x_pos": 11}, {}, {"x_pos": 99, "y_pos": "300", "nope": 1}, {}],
        "fixture_values": [{"color": 7}, {}, {"color": 22}, {}],
        "fixture_effect_output_enabled": [{"strobe": false}, {}, {"strobe": true}, {}]
    })"));
    ASSERT_TRUE(app->persistence.load_main_config(true, path));
    EXPECT_TRUE(fixture(0).link_enabled.get());
    EXPECT_EQ(fixture(0).get("x_pos"), 11);
    EXPECT_EQ(fixture(2).get("x_pos"), 99);
    EXPECT_EQ(fixture(2).get("y_pos"), 255);
    EXPECT_EQ(fixture(0).get("color"), 7);
    EXPECT_EQ(fixture(2).get("color"), 22);
    EXPECT_FALSE(app->profile.effect_output_enabled(0, "strobe"));
    EXPECT_TRUE(app->profile.effect_output_enabled(2, "strobe"));
    // The link works as usual afterwards.
    fixture(2).set("x_pos", 50);
    EXPECT_EQ(fixture(0).get("x_pos"), 50);
}

TEST_F(LoadConfigTest, PlaylistEntriesAreCleaned) {
    const std::string path = write_config("e.json", Json::parse(R"({"preview_playlist_entries": [
        {"cue": " Intro ", "ms": 20, "beats": 0.1, "extra": true},
        {"cue": "", "ms": 900},
        {"cue": "   "},
        {"cue": "Drop", "ms": "abc", "beats": "x"},
        {"cue": "Big", "ms": 2500.9, "beats": 99},
        {"ms": 5},
        "Verse"
    ]})"));
    ASSERT_TRUE(app->persistence.load_main_config(true, path));
    EXPECT_EQ(app->playlist.preview_playlist_entries, Json::parse(R"([
        {"cue": "Intro", "ms": 100, "beats": 0.25},
        {"cue": "Drop", "ms": 1500, "beats": 1.0},
        {"cue": "Big", "ms": 2500, "beats": 64.0}
    ])"));
    ASSERT_TRUE(app->persistence.load_main_config(true, write_config("e.json", {{"preview_playlist_name", "x"}})));
    EXPECT_EQ(app->playlist.preview_playlist_entries.size(), 3u);  // absent: the list stays
    ASSERT_TRUE(app->persistence.load_main_config(true, write_config("e.json", {{"preview_playlist_entries", 7}})));
    EXPECT_EQ(app->playlist.preview_playlist_entries, Json::array());
}

TEST_F(LoadConfigTest, EffectGatesAreClearedThenSetFromTheFile) {
    app->profile.effect_toggle_state["3:strobe"] = true;
    const std::string path = write_config("g.json", Json::parse(R"({"fixture_effect_output_enabled": [
        {"strobe": 1, "scale": true, "wave_x": 0, "other": true}, "x", {"gradient": "yes"}]})"));
    ASSERT_TRUE(app->persistence.load_main_config(true, path));
    const Json gates = main_config_payload(*app)["fixture_effect_output_enabled"];
    EXPECT_EQ(gates[0], Json::parse(R"({"color_flow": false, "gradient": false, "scale": true, "strobe": true,
        "wave_x": false})"));
    EXPECT_EQ(gates[2]["gradient"], true);
    EXPECT_EQ(gates[3]["strobe"], false);
}

TEST_F(LoadConfigTest, FlagsAreReadMemberByMember) {
    fixture(0).link_size.set(false);
    const std::string path = write_config("f.json", Json::parse(R"({
        "fixture_enabled": [0, "yes", null],
        "fixture_link_channels": [{"master": false, "ilda_offset": []}],
        "fixture_locks": [{"x": 1, "rot_center": "on"}, 5, {"master": true}],
        "cue_respect_locks": "", "save_on_close": 0, "randomize_rotate": {}, "randomize_effect_sound": [1]
    })"));
    ASSERT_TRUE(app->persistence.load_main_config(true, path));
    EXPECT_FALSE(fixture(0).enabled.get());
    EXPECT_TRUE(fixture(1).enabled.get());
    EXPECT_FALSE(fixture(2).enabled.get());
    EXPECT_TRUE(fixture(3).enabled.get());
    EXPECT_FALSE(fixture(0).link_master.get());
    EXPECT_FALSE(fixture(0).link_ilda_offset.get());
    EXPECT_FALSE(fixture(0).link_size.get());  // missing: kept
    EXPECT_TRUE(fixture(0).lock_x.get());
    EXPECT_TRUE(fixture(0).lock_rotate.get());
    EXPECT_TRUE(fixture(2).lock_master.get());
    EXPECT_FALSE(app->cues.cue_respect_locks.get());
    EXPECT_FALSE(app->persistence.save_on_close.get());
    EXPECT_FALSE(app->looks.randomize_rotate.get());
    EXPECT_TRUE(app->sound.randomize_effect_sound.get());
}

TEST_F(LoadConfigTest, AMissingGeometryForgetsThePopOuts) {
    app->persistence.window_geometry["popouts"]["settings"] = "800x600+10+10";
    ASSERT_TRUE(app->persistence.load_main_config(true, write_config("w.json", {{"grand", 3}})));
    EXPECT_TRUE(app->persistence.window_geometry["popouts"].empty());
}

TEST_F(LoadConfigTest, ASuccessfulLoadBecomesTheCurrentFileAndThePointer) {
    const std::string path = write_config("show.json", {{"grand", 44}});
    ASSERT_TRUE(app->persistence.load_main_config(false, path));
    EXPECT_EQ(app->persistence.current_main_config_path, path);
    EXPECT_EQ(app->persistence.last_loaded_main_config_path, path);
    EXPECT_EQ(testing::slurp(config_dir() / "last_main_config_path.txt"), path);
    EXPECT_EQ(app->status.get(), "Main config loaded: show.json");
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(LoadConfigTest, NoPathLoadsTheDefaultFile) {
    testing::spit(default_file(), dump_json({{"grand", 66}}));
    ASSERT_TRUE(app->persistence.load_main_config(false));
    EXPECT_EQ(app->output.grand().get(), 66);
    EXPECT_EQ(app->persistence.current_main_config_path, default_file().string());
}

TEST_F(LoadConfigTest, StartUpHonoursThePointerThenTheNamedFile) {
    const std::string named = write_config("named.json", {{"grand", 21}});
    write_config("v7_main_config.json", {{"grand", 1}, {"current_main_config_path", " \"" + named + "\" "}});
    app->start();
    EXPECT_EQ(app->output.grand().get(), 21);
    EXPECT_EQ(app->persistence.current_main_config_path, named);

    const std::string pointed = write_config("pointed.json", {{"grand", 33}});
    testing::spit(config_dir() / "last_main_config_path.txt", "  \"" + pointed + "\"  ");
    auto second = make_app();
    second->start();
    EXPECT_EQ(second->output.grand().get(), 33);
    second->close();
    app->close();
}

}  // namespace
}  // namespace orvane
