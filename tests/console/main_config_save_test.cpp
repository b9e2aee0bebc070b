/*
 * Saves the main configuration of a running App and compares the written bytes, paths, status
 * texts and dialogs with fixed expectations. main_config_payload builds the ordered Json and
 * dump_json turns it into the text of the file, so a payload is the yardstick for a save as well
 * as for a load into a second App. Which file a plain save writes depends on
 * persistence.current_main_config_path, so that path or a scripted dialog answer has to be in
 * place before the save. The last tests cover closing the console and folders that refuse to be
 * written.
 */
#include <gtest/gtest.h>

#include "console/config_fixture.h"
#include "console/main_config.h"
#include "persistence/failing_folders.h"
#include "persistence/file_scope.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;
using SaveConfigTest = testing::ConfigTest;

// Built from the path of this source file as the compiler was given it, so the reference is read
// from the source tree and not from the test's home folder. The tree must still be there when the
// test runs.
const fs::path DATA = fs::path(__FILE__).parent_path() / "data";

// The keys are collected in the payload's own order and compared as a vector, so a member that is
// missing, added, renamed or moved fails the test. A new setting needs its key here at the place
// where the payload writes it.
TEST_F(SaveConfigTest, PayloadHoldsEveryMemberInFileOrder) {
    std::vector<std::string> keys;
    // Kept in a named variable because items() only refers to the object it walks; called on a
    // temporary, it could be left dangling inside the loop.
    const Json payload = main_config_payload(*app);
    for (const auto& [key, value] : payload.items()) keys.push_back(key);
    const std::vector<std::string> want = {"mode",
                                           "target_ip",
                                           "universe",
                                           "fps",
                                           "grand",
                                           "arm_ramp_ms",
                                           "freeze_limit_ms",
                                           "cue_respect_locks",
                                           "cue_grand_lowers",
                                           "show_cue_builder_tab",
                                           "auto_name_cue",
                                           "clone_copy_cue_data",
                                           "save_on_close",
                                           "session_cues_file_path",
                                           "cue_file_limit_mib",
                                           "cue_file_depth_limit",
                                           "randomize_effect",
                                           "randomize_effect_speed",
                                           "randomize_strobe",
                                           "randomize_color",
                                           "randomize_color_flow",
                                           "randomize_gradient",
                                           "randomize_wave",
                                           "randomize_auto_scale",
                                           "randomize_rotate",
                                           "randomize_effect_sound",
                                           "random_sound_peak_threshold",
                                           "random_sound_peak_band",
                                           "random_sound_peak_cooldown_s",
                                           "random_sound_peak_release_s",
                                           "global_bpm",
                                           "effect_bpm",
                                           "effect_trigger_beats",
                                           "effect_trigger_sync",
                                           "effect_peak_to_speed",
                                           "live_send",
                                           "effect_highlights",
                                           "mouse_wheel_step",
                                           "scale_speed_zone_enabled",
                                           "window_geometry",
                                           "current_main_config_path",
                                           "starts",
                                           "midi_input_name",
                                           "midi_output_name",
                                           "midi_config_name",
                                           "apc40_alternate_mode",
                                           "preview_playlist_name",
                                           "preview_playlist_mode",
                                           "preview_playlist_bpm",
                                           "preview_playlist_peak_threshold",
                                           "preview_playlist_peak_cooldown_ms",
                                           "preview_playlist_peak_smooth_ms",
                                           "playlist_file_limit_mib",
                                           "playlist_file_depth_limit",
                                           "preview_playlist_peak_poll_ms",
                                           "preview_playlist_audio_input",
                                           "master_audio_gain",
                                           "preview_playlist_audio_gain",
                                           "preview_playlist_audio_attack_ms",
                                           "preview_playlist_audio_release_ms",
                                           "preview_playlist_audio_hysteresis",
                                           "preview_playlist_audio_curve",
                                           "preview_playlist_audio_low_mid_hz",
                                           "preview_playlist_audio_mid_high_hz",
                                           "effect_trigger_auto",
                                           "preview_playlist_file",
                                           "preview_playlist_entries",
                                           "fixture_enabled",
                                           "fixture_links",
                                           "fixture_link_channels",
                                           "fixture_locks",
                                           "fixture_position_settings",
                                           "fixture_values",
                                           "fixture_effect_output_enabled",
                                           "fixture_ilda_calibration"};
    EXPECT_EQ(keys, want);
}

// The reference file pins the format byte for byte: member order, indentation, \u escapes,
// integers without a point, reals with one, and no line break at the end.
TEST_F(SaveConfigTest, WritesTheReferenceFileByteForByte) {
    // The umlaut puts the file's own path through the same escaping as the other texts, and the
    // name must still open the right file on disk.
    const fs::path target = config_dir() / "Grün.json";
    app->persistence.current_main_config_path = target.string();
    app->cues.session_cues_file_path.set("/shows/Café ✓/cues.json");
    // global_bpm is a real member, so the whole number given here has to appear as 128.0 in the
    // file.
    app->tempo.set_global_bpm(128);
    // Parsing keeps 1500 an integer and 2.0 a real, so this one entry carries both number forms
    // into the file.
    app->playlist.preview_playlist_entries = Json::parse(R"([{"cue": "Intro", "ms": 1500, "beats": 2.0}])");
    app->triggers.effect_trigger_auto.ensure_effect_auto_config(0, "strobe").mode.set("peak");
    fixture(1).link_enabled.set(true);
    fixture(1).link_source.set(0);
    fixture(2).ilda_x_offset.set(-12);
    app->profile.effect_toggle_state["0:strobe"] = true;
    ASSERT_TRUE(app->persistence.save_main_config(true));
    const std::string written = testing::slurp(target);
    const std::string reference = testing::slurp(DATA / "reference_main_config.json");
    // Only the file's own path differs with the test's home folder.
    Json expected = Json::parse(reference);
    expected["current_main_config_path"] = target.string();
    EXPECT_EQ(written, dump_json(expected));
    // The comparison above passes the reference through parse and dump, which would hide wrong
    // spacing in the reference itself. Dumping it unchanged must therefore give back its exact
    // bytes.
    EXPECT_EQ(dump_json(Json::parse(reference)), reference);
    EXPECT_NE(reference.find(R"("session_cues_file_path": "/shows/Caf\u00e9 \u2713/cues.json")"), std::string::npos);
    EXPECT_NE(reference.find("  \"global_bpm\": 128.0,\n"), std::string::npos);
    EXPECT_NE(reference.find("  \"grand\": 255,\n"), std::string::npos);
    EXPECT_EQ(reference.back(), '}');
}

// Every kind of setting, changed away from its default.
void change_everything(App& app) {
    // Has to come first: a mode load rewrites the start addresses and applies the default look,
    // which would undo values set below. For 20CH it sets the starts to 1, 21, 41 and 61.
    app.profile.load_mode("20CH");
    app.output.target_ip.set("127.0.0.1");
    app.output.universe.set(3);
    app.output.fps.set(44);
    app.output.restore_grand(201);
    app.output.arm_ramp_ms.set(0);
    app.output.freeze_limit_ms.set(5000);
    app.output.live_var.set(false);
    app.cues.cue_respect_locks.set(false);
    app.cues.cue_grand_lowers.set(true);
    app.cues.show_cue_builder_tab.set(true);
    app.cues.auto_name_cue.set(true);
    app.cues.clone_copy_cue_data.set(true);
    app.cues.cue_file_limit_mib.set(900);
    app.cues.cue_file_depth_limit.set(1024);
    app.persistence.save_on_close.set(false);
    app.cues.session_cues_file_path.set("/tmp/Grüße/cues.json");
    note_operator_choice("/tmp/Grüße/cues.json");  // outside the data folders: chosen on this computer
    app.looks.randomize_effect.set(false);
    app.looks.randomize_color_flow.set(false);
    app.looks.randomize_rotate.set(false);
    app.sound.randomize_effect_sound.set(true);
    app.sound.random_sound_peak_threshold.set(0.47);
    app.sound.random_sound_peak_band.set("high");
    app.sound.random_sound_peak_cooldown_s.set(0.9);
    app.sound.random_sound_peak_release_s.set(2.25);
    // The fraction makes a cut to a whole number on the way through the file visible.
    app.tempo.set_global_bpm(133.33);
    app.triggers.effect_trigger_beats.set(3.5);
    app.triggers.effect_trigger_sync.set(false);
    app.triggers.effect_peak_to_speed.set(true);
    app.profile.mouse_wheel_step.set(7);
    app.profile.scale_speed_zone_enabled.set(true);
    // Window geometry is free-form Json with an object inside an object, so the round trip has to
    // carry nested members as well as flat ones.
    app.persistence.window_geometry =
        Json{{"main", "1600x900+20+30"}, {"popouts", {{"settings", "1000x700+5+5"}, {"about", "900x600"}}}};
    // Gives starts 100, 130, 160 and 190. With 20 channels each, the last fixture ends at 209, so
    // nothing overlaps or passes slot 512.
    for (int i = 0; i < 4; ++i) app.profile.start_vars[i]->set(100 + 30 * i);
    app.midi.midi_input_name.set("APC40 mkII");
    app.midi.midi_output_name.set("APC40 mkII Out");
    app.midi.midi_config_name.set("club");
    app.midi.apc40_alternate_mode.set(false);
    app.playlist.preview_playlist_name.set("Friday");
    app.playlist.preview_playlist_mode.set(PlaylistMode::sound);
    app.playlist.preview_playlist_peak_threshold.set(0.33);
    app.playlist.preview_playlist_peak_cooldown_ms.set(420);
    app.playlist.preview_playlist_peak_smooth_ms.set(77);
    app.playlist.file_limits.limit_mib.set(100);
    app.playlist.file_limits.depth_limit.set(600);
    app.playlist.preview_playlist_peak_poll_ms.set(40);
    app.audio.preview_playlist_audio_input.set("3: Line In");
    app.audio.master_audio_gain.set(2.5);
    app.audio.preview_playlist_audio_gain.set(4.75);
    app.audio.preview_playlist_audio_attack_ms.set(12);
    app.audio.preview_playlist_audio_release_ms.set(900);
    app.audio.preview_playlist_audio_hysteresis.set(0.125);
    app.audio.preview_playlist_audio_curve.set(1.7);
    app.audio.preview_playlist_audio_low_mid_hz.set(200);
    app.audio.preview_playlist_audio_mid_high_hz.set(3000);
    EffectAutoConfig& auto_config = app.triggers.effect_trigger_auto.ensure_effect_auto_config(2, "wave_x");
    auto_config.mode.set("bpm");
    auto_config.bpm_mult.set(0.5);
    auto_config.peak_band.set("low");
    app.playlist.preview_playlist_file.set("/tmp/list.json");
    // Lies outside the data folders too, so it needs the same note as the session cue file.
    note_operator_choice("/tmp/list.json");
    app.playlist.preview_playlist_entries =
        Json::parse(R"([{"cue": "A", "ms": 700, "beats": 4.0}, {"cue": "B ✓", "ms": 100, "beats": 0.25}])");
    // The settings differ from fixture to fixture, so values restored to the wrong fixture show up
    // in the comparison.
    for (int i = 0; i < 4; ++i) {
        FixtureModel& f = app.fixtures[static_cast<std::size_t>(i)];
        f.enabled.set(i != 2);
        // The value comes from the fixture index and the length of the key: "red" on fixture 2
        // gets 10 * 2 + 3 = 23, which the load test looks up by name.
        for (const auto& channel : f.vars) f.set(channel.key, 10 * i + static_cast<int>(channel.key.size()), false);
        f.link_rot_x.set(i % 2 == 0);
        f.lock_y.set(i == 3);
        f.lock_master.set(i == 1);
        f.ilda_calibration_enabled.set(i != 1);
        // Gives -20, -11, -2 and 7, so both signs pass through the file.
        f.ilda_x_offset.set(i * 9 - 20);
        f.ilda_y_offset.set(127 - i);
        app.profile.effect_toggle_state[std::to_string(i) + ":gradient"] = i > 1;
    }
    // Linked only after the loop, so no fixture follows another while the values above are being
    // set. The chain runs from 0 to 1 to 3 and has no cycle.
    app.fixtures[1].link_enabled.set(true);
    app.fixtures[1].link_source.set(0);
    app.fixtures[3].link_enabled.set(true);
    app.fixtures[3].link_source.set(1);
}

// Saves a changed App, loads the file into a second one and compares the two payloads. The single
// checks after that look at the restored state directly, since a member the payload itself got
// wrong would look the same on both sides.
TEST_F(SaveConfigTest, SaveThenLoadRestoresTheWholeSetup) {
    change_everything(*app);
    ASSERT_TRUE(app->persistence.save_main_config(true));
    // Taken after the save, because saving can change current_main_config_path, which is itself a
    // member of the payload.
    const Json saved = main_config_payload(*app);

    // A second App has not been through change_everything, so a setting that the load leaves out
    // stays different and is noticed.
    auto fresh = make_app();
    ASSERT_TRUE(fresh->persistence.load_main_config(false, working_file().string()));
    // Compared as text because Json counts 1 and 1.0 as equal, while the dump writes them
    // differently.
    EXPECT_EQ(dump_json(main_config_payload(*fresh)), dump_json(saved));
    EXPECT_EQ(fresh->profile.current_mode_name(), "20CH");
    EXPECT_EQ(fresh->fixtures[2].get("red"), 23);
    EXPECT_TRUE(fresh->fixtures[3].lock_y.get());
    EXPECT_EQ(fresh->persistence.window_geometry["popouts"]["about"], "900x600");
    // The load must pass without a dialog, also for the two /tmp paths that were noted as chosen.
    EXPECT_TRUE(dialogs.shown.empty());
}

// When the current path names the default file, a plain save turns to the working file instead.
// The path in memory, the member inside the file, the status text and the pointer file must then
// all name that new target.
TEST_F(SaveConfigTest, APlainSaveNeverOverwritesTheDefaultFile) {
    // The literal double quotes are part of the path text. A save that compared the text as it
    // stands would not see which file is meant.
    app->persistence.current_main_config_path = "\"" + main_config_path() + "\"";
    const std::string before = testing::slurp(default_file());
    ASSERT_TRUE(app->persistence.save_main_config(false));
    EXPECT_EQ(testing::slurp(default_file()), before);
    EXPECT_EQ(app->persistence.current_main_config_path, working_file().string());
    // The redirected path must already be in the payload when it is written, not just in memory
    // afterwards.
    EXPECT_EQ(read(working_file())["current_main_config_path"], working_file().string());
    EXPECT_EQ(app->status.get(), "Main config saved: v7_main_config.json");
    // The pointer file holds the bare path, without quotes or a line break.
    EXPECT_EQ(testing::slurp(config_dir() / "last_main_config_path.txt"), working_file().string());
}

TEST_F(SaveConfigTest, SaveAsWritesTheChosenFileAndMakesItCurrent) {
    // A cancelled dialog makes the save return false, and the current path must stay empty as it
    // was.
    dialogs.answers = {"<cancel>"};
    EXPECT_FALSE(app->persistence.save_main_config_as());
    EXPECT_TRUE(app->persistence.current_main_config_path.empty());

    // The name is given without an extension; the save adds ".json", and the file, its own path
    // member and both stored paths must agree on the longer name.
    const std::string chosen = (config_dir() / "club").string();
    dialogs.answers = {chosen};
    app->output.restore_grand(9);
    ASSERT_TRUE(app->persistence.save_main_config_as());
    const Json data = read(chosen + ".json");
    EXPECT_EQ(data["grand"], 9);
    EXPECT_EQ(data["current_main_config_path"], chosen + ".json");
    EXPECT_EQ(app->persistence.current_main_config_path, chosen + ".json");
    EXPECT_EQ(app->persistence.last_saved_main_config_path, chosen + ".json");
    EXPECT_EQ(app->status.get(), "Main config saved as: club.json");
}

// Writes the present settings over the default file as a side copy. Only
// last_saved_main_config_path moves to it; the console goes on working with the file it had.
TEST_F(SaveConfigTest, SaveAsDefaultLeavesTheCurrentFileAndPointerAlone) {
    // Not the target of this save. It has to survive as it is, in memory and as a member of the
    // written default file.
    app->persistence.current_main_config_path = "/shows/a.json";
    app->output.restore_grand(12);
    ASSERT_TRUE(app->persistence.save_main_config_default());
    const Json data = read(default_file());
    EXPECT_EQ(data["grand"], 12);
    EXPECT_EQ(data["current_main_config_path"], "/shows/a.json");
    EXPECT_EQ(app->persistence.current_main_config_path, "/shows/a.json");
    EXPECT_EQ(app->persistence.last_saved_main_config_path, default_file().string());
    // A plain save writes this pointer, so finding it here would mean the default file had been
    // taken as the current one.
    EXPECT_FALSE(fs::exists(config_dir() / "last_main_config_path.txt"));
    EXPECT_EQ(app->status.get(), "Default main config updated: main_config_default.json");
}

// Creating a blank file makes it the current one but loads nothing from it, so the next plain save
// goes there and replaces the empty object with the full payload.
TEST_F(SaveConfigTest, ANewBlankFileIsFilledByTheNextSave) {
    dialogs.answers = {"<cancel>"};
    EXPECT_FALSE(app->persistence.new_main_config());
    const std::string chosen = (config_dir() / "new_config.json").string();
    dialogs.answers = {chosen};
    app->output.restore_grand(77);
    ASSERT_TRUE(app->persistence.new_main_config());
    // Unlike a saved configuration, the blank file ends with a line break.
    EXPECT_EQ(testing::slurp(chosen), "{}\n");
    EXPECT_EQ(app->output.grand().get(), 77);  // the running settings stay
    EXPECT_EQ(app->status.get(), "Created blank config: new_config.json");
    ASSERT_TRUE(app->persistence.save_main_config(false));
    EXPECT_EQ(read(chosen)["grand"], 77);
    // The equal member count shows that the whole payload was written, not just the grand value
    // merged into the blank object.
    EXPECT_EQ(read(chosen).size(), main_config_payload(*app).size());
}

TEST_F(SaveConfigTest, ClosingWithSaveOnCloseOffChangesOnlyThatMember) {
    // Rewriting goes through parse and dump, so the layout changes but the content does not: the
    // array is spread over lines and 2.50 becomes 2.5. The member x is kept, and save_on_close,
    // missing here, is added at the end.
    const std::string current = write_config_text("show.json", "{\n  \"grand\": 5,\n  \"x\": [1, 2.50]\n}");
    // Here save_on_close is already present and comes first, so its value must change in place
    // with fps still behind it.
    testing::spit(default_file(), dump_json(Json{{"save_on_close", true}, {"fps", 9}}));
    app->persistence.current_main_config_path = current;
    app->persistence.save_on_close.set(false);
    // This value lives only in memory. If it turned up in the file instead of 5, closing would
    // have saved more than the preference.
    app->output.restore_grand(99);
    app->close();
    EXPECT_EQ(testing::slurp(current),
              "{\n  \"grand\": 5,\n  \"x\": [\n    1,\n    2.5\n  ],\n  \"save_on_close\": false\n}");
    EXPECT_EQ(testing::slurp(default_file()), "{\n  \"save_on_close\": false,\n  \"fps\": 9\n}");
}

TEST_F(SaveConfigTest, RememberingTheChoiceLeavesAnUnreadableFileAsItIs) {
    // The doubled comma makes the text invalid Json. Writing the preference would mean dropping
    // whatever the operator had in the file, so its bytes must stay.
    const std::string current = write_config_text("broken.json", "{\"grand\": 5,,");
    app->persistence.current_main_config_path = current;
    app->persistence.save_on_close.set(false);
    app->persistence.persist_save_on_close_preference();
    EXPECT_EQ(testing::slurp(current), "{\"grand\": 5,,");
    // Failing on the current file must not keep the default file from getting the preference.
    EXPECT_EQ(read(default_file()), Json({{"save_on_close", false}}));
    // Without a current file the working file is the target, created when missing.
    app->persistence.current_main_config_path.clear();
    app->persistence.persist_save_on_close_preference();
    EXPECT_EQ(read(working_file()), Json({{"save_on_close", false}}));
}

// Relies on save_on_close being on in a newly made App, as the test doesn't set it. Closing then
// acts as a full save to the working file.
TEST_F(SaveConfigTest, ClosingWithSaveOnCloseOnSavesEverything) {
    app->output.restore_grand(99);
    app->close();
    Json want = main_config_payload(*app);
    // Set by hand, so the comparison holds whatever path the App keeps after closing.
    want["current_main_config_path"] = working_file().string();
    EXPECT_EQ(testing::slurp(working_file()), dump_json(want));
}

// Runs a plain save and a save-as against a folder that is read-only and then one that is full.
// Both must fail with an error box, leaving the old file's bytes and the remembered paths as they
// were.
TEST_F(SaveConfigTest, AFolderThatRefusesTheFileKeepsTheOldOneAndThePaths) {
    const std::string current = write_config("show.json", {{"grand", 5}});
    const std::string old_text = testing::slurp(current);
    for (const testing::FolderFailure failure : {testing::FolderFailure::read_only, testing::FolderFailure::full}) {
        // Set again in each round, so both kinds of failure start from the same paths.
        app->persistence.current_main_config_path = current;
        app->persistence.last_saved_main_config_path = "/earlier.json";
        std::string why;
        const auto status = testing::with_failing_folder(
            config_dir().string(), failure,
            [&] {
                // The lambda reports by number: 0 means that everything held, and 1 to 6 tell
                // which check failed first. The EXPECT_EQ after the call prints that number.
                dialogs.shown.clear();
                if (app->persistence.save_main_config(false)) return 1;
                // The size is tested first, so shown[0] is not read when no dialog came up.
                if (dialogs.shown.size() != 1 || dialogs.shown[0].kind != "error" ||
                    dialogs.shown[0].title != "Save Main Config" || dialogs.shown[0].text.empty()) {
                    return 2;
                }
                if (app->persistence.current_main_config_path != current) return 3;
                if (app->persistence.last_saved_main_config_path != "/earlier.json") return 4;
                dialogs.answers = {(config_dir() / "other.json").string()};
                if (app->persistence.save_main_config_as() || !boxed("error", "Save Main Config As")) return 5;
                return testing::slurp(current) == old_text ? 0 : 6;
            },
            &why);
        // An empty status means the failing folder could not be set up here; why holds the reason.
        // The skip leaves the whole test, including the folder listing below.
        if (!status) GTEST_SKIP() << why;
        EXPECT_EQ(*status, 0) << static_cast<int>(failure);
        EXPECT_EQ(testing::slurp(current), old_text);
    }
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(config_dir())) names.push_back(entry.path().filename().string());
    // Any leftover, such as a half-written file, other.json or the pointer file, would be a second
    // name. With a single entry the unspecified order of directory_iterator doesn't matter.
    EXPECT_EQ(names, std::vector<std::string>{"show.json"});
}

}  // namespace
}  // namespace orvane
