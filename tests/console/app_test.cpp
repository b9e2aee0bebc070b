/*
 * Starts a whole console and checks the state it comes up in, the values its parts share and what
 * is left once it has closed. Time moves when a test advances the scheduler, so tick times and
 * send ages can be compared as exact numbers. The first group of tests needs just the app. The
 * second uses the wired fixture, whose receiver collects the frames the app sends, and it depends
 * on order: start the output, advance time, then look at the text or the frames.
 */
#include "console/app.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "console/wired_app_test.h"
#include "support/app_fixture.h"

namespace orvane {
namespace {

using AppStartTest = testing::AppTest;

TEST_F(AppStartTest, ComesUpStoppedDisarmedAndInBlackout) {
    app->start();
    EXPECT_EQ(app->profile.current_mode_name(), "16CH");
    // The four start addresses come out as 1, 17, 33 and 49, so blocks of sixteen channels lie end
    // to end without overlap.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(app->profile.start_vars[i]->get(), 1 + 16 * i);
    EXPECT_FALSE(app->output.armed().get());
    EXPECT_TRUE(app->output.blackout().get());
    EXPECT_EQ(app->output.grand().get(), 255);
    EXPECT_TRUE(app->output.live_var.get());
    EXPECT_EQ(app->output.target_ip.get(), "127.0.0.1");  // the fixture moves it off the broadcast default
    // The fixture points its App at loopback; an App of its own shows the default
    // (constructing one sends nothing).
    EXPECT_EQ(App(scheduler, dialogs).output.target_ip.get(), "255.255.255.255");
    EXPECT_EQ(app->output.universe.get(), 0);
    EXPECT_EQ(app->output.fps.get(), 30);
    EXPECT_FALSE(app->output.running());
    EXPECT_EQ(app->output.send_indicator().get(), "NOT SENDING");
    // Five seconds of timers must not start the output on their own.
    scheduler.advance_ms(5000);
    EXPECT_FALSE(app->output.running());
}

// The command line's --config: that file instead of the stored one, and a file that does
// not load is shown, not passed over.
TEST_F(AppStartTest, StartsWithTheMainConfigurationItIsGiven) {
    const std::string chosen = (home / "chosen.json").string();
    std::FILE* file = std::fopen(chosen.c_str(), "w");
    ASSERT_TRUE(file);
    std::fputs("{\"universe\": 7, \"fps\": 25}", file);
    std::fclose(file);
    app->start(chosen);
    EXPECT_EQ(app->output.universe.get(), 7);
    EXPECT_EQ(app->output.fps.get(), 25);
    EXPECT_EQ(app->persistence.last_loaded_main_config_path, chosen);
    EXPECT_TRUE(dialogs.shown.empty());

    // This second app shares the dialogs with the first, which has shown none, so the one box
    // counted below comes from the file that does not exist.
    auto other = make_app();
    other->start((home / "missing.json").string());
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_NE(dialogs.shown[0].text.find("missing.json"), std::string::npos) << dialogs.shown[0].text;
    other->close();
}

TEST_F(AppStartTest, TempoIsOneValueForEffectsAndPlaylist) {
    // One of the tempo values is set and the other two are read, which shows that a change reaches
    // them without a further call.
    app->tempo.effect_bpm.set(98.5);
    EXPECT_DOUBLE_EQ(app->tempo.global_bpm.get(), 98.5);
    EXPECT_DOUBLE_EQ(app->tempo.preview_playlist_bpm.get(), 98.5);
}

TEST_F(AppStartTest, SoundDefaultsSeedTheSettings) {
    EXPECT_DOUBLE_EQ(app->sound.random_sound_peak_threshold.get(), 0.62);
    EXPECT_DOUBLE_EQ(app->sound.random_sound_peak_cooldown_s.get(), 0.15);
    EXPECT_DOUBLE_EQ(app->sound.random_sound_peak_release_s.get(), 0.131);
    // The same length as the 0.15 s above, held in milliseconds here.
    EXPECT_EQ(app->playlist.preview_playlist_peak_cooldown_ms.get(), 150);
    EXPECT_DOUBLE_EQ(app->audio.master_audio_gain.get(), 1.0192857142857144);
    EXPECT_EQ(app->audio.preview_playlist_audio_input.get(), "2: CABLE Output (VB-Audio Virtual ");
}

TEST_F(AppStartTest, CloseRunsOnceAndLeavesNoTimers) {
    app->start();
    app->close();
    // A repeated close has to be harmless.
    app->close();
    EXPECT_TRUE(app->closed());
    EXPECT_EQ(scheduler.pending_timers(), 0u);
}

using AppOutputTest = testing::WiredAppTest;

TEST_F(AppOutputTest, MonitorSummarisesTheOutputEvery250Ms) {
    app->start();
    EXPECT_EQ(app->output.output().get(), "Output idle.");
    // The idle text stands until the first tick, and this advance lands exactly on it.
    scheduler.advance_ms(250);
    EXPECT_EQ(app->output.output().get(),
              "Output: STOPPED | DISARMED | Universe 0 | Target 127.0.0.1 | F1 1-16 | F2 17-32 | F3 33-48 | F4 49-64 | "
              "Packets/sec 0.0 | Last send never");
    // Fixtures count from 0 here and from 1 in the text: fixture 2 linked to source 0 reads as "F3
    // 33-48<-F1".
    fixture(2).link_enabled.set(true);
    fixture(2).link_source.set(0);
    app->output.start_output();
    // 2 s since construction; 53 frames, the last at 1983.3 ms, 30 of them in the last second
    // (the rate now, not the average since start).
    scheduler.advance_ms(1750);
    EXPECT_EQ(app->output.output().get(),
              "Output: RUNNING | DISARMED | Universe 0 | Target 127.0.0.1 | F1 1-16 | F2 17-32 | F3 33-48<-F1 | F4 "
              "49-64 | Packets/sec 30.0 | Last send 16 ms ago");
    // Ages are cut to whole milliseconds: 2000 - 1983.3 gives 16 above, and 2010 - 1983.3 gives 26
    // here. This text is worked out when asked, without waiting for the next 250 ms tick.
    scheduler.advance_ms(10);
    EXPECT_EQ(app->output.last_send_text(), "26 ms ago");
    app->close();
    EXPECT_EQ(scheduler.pending_timers(), 0u);
}

TEST_F(AppOutputTest, ClosingSendsTenZeroFrames) {
    app->output.toggle_arm();
    app->output.start_output();
    scheduler.advance_ms(0);
    // Takes the stream's own first frame off the receiver, so that it is not counted among the
    // closing ones.
    receiver.receive(1);
    app->close();
    const auto got = receiver.receive(10);
    ASSERT_EQ(got.size(), 10u);
    for (const testing::ArtDmx& frame : got) {
        // A full universe of 512 channels, so no channel is left at its last level.
        EXPECT_EQ(frame.data, std::vector<std::uint8_t>(512, 0));
    }
}

}  // namespace
}  // namespace orvane
