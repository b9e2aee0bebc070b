/*
 * Drives the audio monitor through a fake backend and a scheduler moved by hand, so device choice,
 * level analysis, recovery and calibration are checked without sound hardware or real waiting.
 * Levels enter as blocks fed to the fake's open stream and are read back through the monitor's
 * peak and band readers, while reopening, searching for a lost input and calibrating move on only
 * when the test advances the clock. The expected times are therefore exact to the millisecond.
 * Tests that compare levels first set unit gains and short time constants, then start the monitor,
 * then feed.
 */
#include "audio/audio_monitor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "audio/fake_audio_backend.h"
#include "support/app_fixture.h"

namespace orvane {
namespace {

// The input follows its offset slowly and takes it away: a level block reads within a
// few hundredths of a percent of its level.
constexpr double LEVEL_TOLERANCE = 5e-4;

// Gives each test an app whose monitor listens to the fake backend. Every device's number equals
// its position in the list, and Speakers and HDMI have zero inputs, so they stand for outputs that
// must not be offered or opened. Tests change the list through backend to play a device being
// unplugged, renumbered or plugged in.
class AudioMonitorTest : public testing::AppTest {
protected:
    AudioMonitorTest() {
        auto made = std::make_unique<testing::FakeAudioBackend>();
        // The raw pointer is taken before ownership moves into the monitor. It is borrowed, so a
        // test that destroys app must not touch backend afterwards.
        backend = made.get();
        backend->devices = {{0, "Speakers", 0}, {1, "Mic", 1},   {2, "CABLE Output", 2}, {3, "HDMI", 0},
                            {4, "Line In", 2},  {5, "Spare", 1}, {6, "Other", 1},        {7, "x", 1}};
        app->audio.use_backend(std::move(made));
    }

    // A block whose level after the envelope is value, with unit gains and instant
    // time constants (a 200 ms block of a constant).
    void use_instant_levels() {
        // A fresh app has a preview gain of 0.7, which would turn a fed 0.8 into 0.56. Tests with
        // exact level expectations therefore call this before they feed anything.
        app->audio.preview_playlist_audio_gain.set(1.0);
        app->audio.master_audio_gain.set(1.0);
        app->audio.preview_playlist_audio_attack_ms.set(1);
        app->audio.preview_playlist_audio_release_ms.set(1);
    }
    // ASSERT_TRUE returns from this helper only, not from the calling test. A refused block is
    // recorded as a failure, but the test's following lines still run.
    void feed_level(double value) { ASSERT_TRUE(backend->feed(testing::level_block(value))); }

    AudioMonitor& audio() { return app->audio; }

    testing::FakeAudioBackend* backend = nullptr;
};

TEST_F(AudioMonitorTest, DeviceNamesListInputsOnlyAfterDefault) {
    // Cuts the list to Speakers, Mic, CABLE Output and HDMI. The two without inputs drop out, and
    // the others keep their device number as prefix, not their place in the resulting list.
    backend->devices.resize(4);
    EXPECT_EQ(audio().audio_input_device_names(), (std::vector<std::string>{"Default", "1: Mic", "2: CABLE Output"}));
    // Listing now breaks at entry 2, after Mic was read. The names gathered so far are still
    // returned, so a failing driver shortens the choice instead of emptying it.
    backend->fail_listing_at = 2;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(audio().audio_input_device_names(), (std::vector<std::string>{"Default", "1: Mic"}));
    // The failure is not dropped: the log names it.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "orvane: listing the audio inputs failed: device list broke\n");
    // Without the audio layer the list still holds "Default", so it is not empty even then.
    backend->is_available = false;
    EXPECT_EQ(audio().audio_input_device_names(), (std::vector<std::string>{"Default"}));
}

TEST(DeviceIndex, OnlyTheNumberBeforeTheFirstColonSelects) {
    struct Case {
        const char* text;
        std::optional<int> want;
    };
    // The text before the first colon must be a whole integer once surrounding blanks are gone: "
    // 12 : Mic: left" gives 12, while "3.5" and "+-1" give nothing. A number too large for int
    // gives -1 rather than nothing, the same answer as a written "-1".
    for (const Case& c : std::initializer_list<Case>{{"7: x", 7},
                                                     {"2: CABLE Output (VB-Audio Virtual ", 2},
                                                     {"  12 : Mic: left", 12},
                                                     {"Default", std::nullopt},
                                                     {"", std::nullopt},
                                                     {"   ", std::nullopt},
                                                     {"Mic", std::nullopt},
                                                     {"Mic: 3", std::nullopt},
                                                     {"3.5: Mic", std::nullopt},
                                                     {": Mic", std::nullopt},
                                                     {"+4: Mic", 4},
                                                     {"-1: Mic", -1},
                                                     {"+-1: Mic", std::nullopt},
                                                     {"99999999999999999999: Mic", -1}}) {
        EXPECT_EQ(AudioMonitor::device_index_for(c.text), c.want) << c.text;
    }
}

TEST_F(AudioMonitorTest, StartOpensTheSelectedDeviceOnceAndStopReleasesIt) {
    audio().preview_playlist_audio_input.set("7: x");
    EXPECT_TRUE(audio().start_audio_peak_monitor());
    // The second start finds the stream open and reports success without opening again, so opened
    // holds a single 7. Callers may therefore ask repeatedly.
    EXPECT_TRUE(audio().start_audio_peak_monitor());
    EXPECT_EQ(backend->opened, (std::vector<std::optional<int>>{7}));
    EXPECT_TRUE(backend->stream_open());
    audio().stop_audio_peak_monitor();
    EXPECT_FALSE(audio().audio_stream_open());
    EXPECT_FALSE(backend->stream_open());
    audio().stop_audio_peak_monitor();  // stopping twice is harmless

    audio().preview_playlist_audio_input.set("Default");
    EXPECT_TRUE(audio().start_audio_peak_monitor());
    // "Default" carries no number, so the backend is asked to open with no index and chooses the
    // device itself.
    EXPECT_EQ(backend->opened.back(), std::nullopt);
}

TEST_F(AudioMonitorTest, StartFailsWithoutTheLayerOrTheDevice) {
    audio().preview_playlist_audio_input.set("42: Gone");
    EXPECT_FALSE(audio().start_audio_peak_monitor());
    EXPECT_FALSE(audio().audio_stream_open());
    audio().preview_playlist_audio_input.set("3: HDMI");  // no inputs
    EXPECT_FALSE(audio().start_audio_peak_monitor());
    backend->is_available = false;
    audio().preview_playlist_audio_input.set("Default");
    EXPECT_FALSE(audio().start_audio_peak_monitor());
    EXPECT_FALSE(backend->stream_open());
}

TEST_F(AudioMonitorTest, PublishesLevelsAndHoldsThePeakUntilRead) {
    use_instant_levels();
    ASSERT_TRUE(audio().start_audio_peak_monitor());
    feed_level(0.8);
    feed_level(0.3);
    // The latest level follows the last block, 0.3, while the held peak keeps the 0.8 before it.
    // Reading the peak empties it, so the next read gives exactly 0.0 until another block arrives.
    EXPECT_NEAR(audio().read_audio_peak_latest(), 0.3, LEVEL_TOLERANCE);
    // The leading blank and the capital are deliberate: band names are matched regardless of both.
    EXPECT_NEAR(audio().read_audio_peak_band_latest(" Full"), 0.3, LEVEL_TOLERANCE);
    EXPECT_NEAR(audio().read_and_reset_audio_peak(), 0.8, LEVEL_TOLERANCE);
    EXPECT_EQ(audio().read_and_reset_audio_peak(), 0.0);
    feed_level(0.5);
    EXPECT_NEAR(audio().read_and_reset_audio_peak(), 0.5, LEVEL_TOLERANCE);

    // A new stream starts a new hold and a new latest level; the bands carry over.
    feed_level(0.6);
    // The 0.6 is left unread on purpose. Had it survived the restart, the peak read below would
    // return 0.6 instead of 0.0.
    audio().stop_audio_peak_monitor();
    ASSERT_TRUE(audio().start_audio_peak_monitor());
    EXPECT_EQ(audio().read_audio_peak_latest(), 0.0);
    EXPECT_EQ(audio().read_and_reset_audio_peak(), 0.0);
    // An unknown band name falls back to the full band, which still holds the 0.6 of the previous
    // stream.
    EXPECT_NEAR(audio().read_audio_peak_band_latest("nonsense"), 0.6, LEVEL_TOLERANCE);
}

TEST_F(AudioMonitorTest, TheAnalysisFollowsSettingChanges) {
    use_instant_levels();
    ASSERT_TRUE(audio().start_audio_peak_monitor());
    feed_level(0.25);
    EXPECT_NEAR(audio().read_audio_peak_latest(), 0.25, LEVEL_TOLERANCE);
    // Settings are changed while the stream is open and must take effect with the next block,
    // without a restart.
    audio().preview_playlist_audio_gain.set(2.0);
    feed_level(0.25);
    EXPECT_NEAR(audio().read_audio_peak_latest(), 0.5, LEVEL_TOLERANCE);
    audio().preview_playlist_audio_curve.set(2.0);
    feed_level(0.25);
    // The curve bends the level before the gain multiplies it: 0.25² × 2 = 0.125. With the gain
    // first it would be (0.25 × 2)² = 0.25, so this value pins the order.
    EXPECT_NEAR(audio().read_audio_peak_latest(), 0.125, LEVEL_TOLERANCE);
    // A negative gain is kept in the setting as written, but the analysis treats it as silence:
    // the level reads exactly 0, not a negative number.
    audio().master_audio_gain.set(-0.5);
    EXPECT_DOUBLE_EQ(audio().master_audio_gain.get(), -0.5);  // stored as written
    feed_level(0.25);
    EXPECT_EQ(audio().read_audio_peak_latest(), 0.0);

    // A band split: a 1 kHz tone reads low once the low/mid split moves above it.
    audio().master_audio_gain.set(1.0);
    audio().preview_playlist_audio_curve.set(1.0);
    audio().preview_playlist_audio_low_mid_hz.set(1500);
    // 4410 samples at 44100 Hz last 100 ms and hold exactly 100 cycles of 1 kHz, so the tone is
    // not cut off inside a cycle.
    std::vector<float> tone(4410);
    for (std::size_t i = 0; i < tone.size(); ++i) {
        tone[i] = static_cast<float>(0.25 * std::cos(2 * std::numbers::pi * 1000.0 * static_cast<double>(i) / 44100));
    }
    ASSERT_TRUE(backend->feed(tone));
    EXPECT_NEAR(audio().read_audio_peak_band_latest("low"), 1.0, LEVEL_TOLERANCE);
    EXPECT_LT(audio().read_audio_peak_band_latest("mid"), 1e-3);
}

TEST_F(AudioMonitorTest, ABurstOfInputChangesReopensOnce) {
    ASSERT_TRUE(audio().start_audio_peak_monitor());
    // The changes come at 0, 50 and 100 ms, and each one restarts a 150 ms wait. The reopen is
    // thus due at 250 ms: the loop ends at 150, the next 99 ms reach 249 with nothing opened, and
    // the last one triggers it. Only the final choice is opened.
    for (const char* text : {"1: Mic", "4: Line In", "5: Spare"}) {
        audio().preview_playlist_audio_input.set(text);
        scheduler.advance_ms(50);
    }
    EXPECT_EQ(backend->opened.size(), 1u);
    scheduler.advance_ms(99);
    EXPECT_EQ(backend->opened.size(), 1u);
    scheduler.advance_ms(1);
    // The leading 2 is the device opened by the start above, from the input a fresh app has
    // selected. Mic and Line In do not appear because their waits were replaced.
    EXPECT_EQ(backend->opened, (std::vector<std::optional<int>>{2, 5}));
    EXPECT_EQ(app->status.get(), "Audio input applied: 5: Spare");
    scheduler.advance_ms(1000);
    EXPECT_EQ(backend->opened.size(), 2u);

    audio().preview_playlist_audio_input.set("9: Unplugged");
    scheduler.advance_ms(150);
    EXPECT_EQ(app->status.get(), "Audio input change failed. Check selected input device.");
    EXPECT_FALSE(audio().audio_stream_open());

    // A change while the input is missing is tried at once.
    audio().preview_playlist_audio_input.set("1: Mic");
    scheduler.advance_ms(500);
    EXPECT_EQ(backend->opened.size(), 3u);
    // Both the reopen wait and the search for the missing input must be gone once a device is
    // open. The 500 ms before this would also have shown a late second open.
    EXPECT_EQ(scheduler.pending_timers(), 0u);
}

TEST_F(AudioMonitorTest, StoppingDropsAPendingReopen) {
    ASSERT_TRUE(audio().start_audio_peak_monitor());
    // This change arms the delayed reopen, and stopping must cancel it. Otherwise the stream would
    // open again 150 ms after the user had stopped it.
    audio().preview_playlist_audio_input.set("1: Mic");
    audio().stop_audio_peak_monitor();
    scheduler.advance_ms(500);
    EXPECT_FALSE(audio().audio_stream_open());
    EXPECT_EQ(backend->opened.size(), 1u);
}

TEST_F(AudioMonitorTest, TheNameFindsTheDeviceWhenTheNumbersMoved) {
    struct Case {
        const char* text;
        std::optional<int> opens;  // nothing: the input is missing
    };
    // The name decides and the number only helps: "0: x" opens 7, since device 0 has another name.
    // A saved text longer than the listed name still matches when it begins with that name. "2:
    // Unplugged" opens nothing although a device 2 exists, so a wrong input is not taken silently.
    // With no name at all, "2:" goes by the number.
    for (const Case& c : std::initializer_list<Case>{{"0: x", 7},
                                                     {"7: x", 7},
                                                     {"1: CABLE Output", 2},
                                                     {"2: CABLE Output (VB-Audio Virtual ", 2},  // cut short
                                                     {"2: Mic", 1},
                                                     {"2: Unplugged", std::nullopt},
                                                     {"2:", 2}}) {
        // A start on an open stream does nothing, so each case has to stop first and clear the
        // record of opened devices.
        audio().stop_audio_peak_monitor();
        backend->opened.clear();
        audio().preview_playlist_audio_input.set(c.text);
        EXPECT_EQ(audio().start_audio_peak_monitor(), c.opens.has_value()) << c.text;
        if (c.opens) {
            EXPECT_EQ(backend->opened, (std::vector<std::optional<int>>{c.opens})) << c.text;
        } else {
            EXPECT_TRUE(backend->opened.empty()) << c.text;
            EXPECT_TRUE(audio().audio_input_missing()) << c.text;
        }
    }
}

TEST_F(AudioMonitorTest, ALostInputIsLookedForOnceASecondAndComesBack) {
    audio().preview_playlist_audio_input.set("5: Spare");
    ASSERT_TRUE(audio().start_audio_peak_monitor());
    const std::vector<AudioDeviceInfo> all = backend->devices;
    backend->devices.erase(backend->devices.begin() + 5);
    backend->lose();
    scheduler.run_posted();  // the layer tells from its own thread
    EXPECT_EQ(app->status.get(), "Audio input lost: 5: Spare");
    EXPECT_EQ(audio().input_state_text(), "Lost: 5: Spare");
    EXPECT_FALSE(audio().audio_stream_open());
    EXPECT_TRUE(audio().audio_input_missing());
    // The callers ask on every tick; that costs nothing and opens nothing.
    for (int i = 0; i < 40; ++i) EXPECT_FALSE(audio().start_audio_peak_monitor());
    EXPECT_EQ(backend->refreshes, 0);
    // Looked for after 250 ms, 500 ms, then once a second, each time anew.
    for (const auto& [after_ms, looks] :
         std::initializer_list<std::pair<double, int>>{{249, 0}, {1, 1}, {500, 2}, {1000, 3}, {1000, 4}, {1000, 5}}) {
        scheduler.advance_ms(after_ms);
        EXPECT_EQ(backend->refreshes, looks) << after_ms;
    }
    EXPECT_EQ(audio().preview_playlist_audio_input.get(), "5: Spare") << "the choice stays";
    backend->devices = all;
    scheduler.advance_ms(1000);
    EXPECT_TRUE(audio().audio_stream_open());
    EXPECT_FALSE(audio().audio_input_missing());
    EXPECT_EQ(app->status.get(), "Audio input back: 5: Spare");
    EXPECT_EQ(audio().input_state_text(), "Listening: 5: Spare");
    // Stopping ends the looking.
    backend->lose();
    audio().stop_audio_peak_monitor();
    EXPECT_EQ(scheduler.pending_timers(), 0u);
}

TEST_F(AudioMonitorTest, AConfiguredInputMissingAtStartUpIsNamedAndKept) {
    audio().preview_playlist_audio_input.set("3: Studio Interface");
    audio().check_configured_input();
    EXPECT_EQ(app->status.get(), "Audio input not found: 3: Studio Interface");
    EXPECT_TRUE(audio().audio_input_missing());
    EXPECT_EQ(audio().preview_playlist_audio_input.get(), "3: Studio Interface");
    EXPECT_FALSE(audio().start_audio_peak_monitor());
    // The interface returns as device 8 while the setting says 3, which is HDMI here. The first
    // look after 250 ms finds it by name and opens 8, leaving the saved text as it was.
    backend->devices.push_back({8, "Studio Interface", 2});
    scheduler.advance_ms(250);
    EXPECT_TRUE(audio().audio_stream_open());
    EXPECT_EQ(backend->opened.back(), 8);
    EXPECT_EQ(app->status.get(), "Audio input back: 3: Studio Interface");

    // The status is emptied so that any message from the check would show. The clock stays still,
    // so the reopen caused by this new choice cannot write to it either.
    app->status.set("");
    audio().preview_playlist_audio_input.set("Default");
    audio().check_configured_input();
    EXPECT_EQ(app->status.get(), "") << "the default input is never named missing";
}

TEST_F(AudioMonitorTest, ALateBlockOfAClosedStreamChangesNothing) {
    use_instant_levels();
    ASSERT_TRUE(audio().start_audio_peak_monitor());
    feed_level(0.5);
    AudioBackend::BlockCallback late;
    {
        // The callback is copied under the fake's lock while the stream is open, so it can still
        // be called after the stop, like a block already on its way from the audio thread.
        std::lock_guard lock(backend->shared->mutex);
        late = backend->shared->on_block;
    }
    audio().stop_audio_peak_monitor();
    late(testing::level_block(0.9), 44100.0);
    EXPECT_NEAR(audio().read_audio_peak_band_latest("full"), 0.5, LEVEL_TOLERANCE);
    // The held peak is still 0.5 after the stop, neither raised to 0.9 nor cleared. Clearing it
    // belongs to the next start.
    EXPECT_NEAR(audio().read_and_reset_audio_peak(), 0.5, LEVEL_TOLERANCE);
}

// Adds a count of completions, so a test can tell a calibration that ended once from one that
// never ended or ended twice.
class CalibrationTest : public AudioMonitorTest {
protected:
    void calibrate(int duration_ms) {
        audio().auto_calibrate_audio(duration_ms, [this] { ++done; });
    }
    int done = 0;
};

TEST_F(CalibrationTest, SetsGainAndThresholdFromWhatItHeard) {
    use_instant_levels();
    ASSERT_TRUE(audio().start_audio_peak_monitor());
    // 51 samples at 0, 40, ... 2000 ms: the loudest three (5%) at 0.4, the rest at 0.2.
    feed_level(0.2);
    calibrate(2000);
    EXPECT_EQ(app->status.get(), "Listening for audio calibration... make some music/noise now.");
    for (int i = 1; i <= 50; ++i) {
        feed_level(i >= 48 ? 0.4 : 0.2);
        scheduler.advance_ms(40);
        if (i < 50) {
            EXPECT_EQ(done, 0) << i;
        }
    }
    EXPECT_EQ(done, 1);
    // Of 51 sorted samples, 51 × 0.95 = 48.45 picks position 48, the first of the three at 0.4,
    // and 0.85 / 0.4 = 2.125 is stored as 2.12. The threshold uses 51 × 0.75 = 38.25, position 38
    // at 0.2, and 0.2 × 1.15 = 0.23.
    EXPECT_DOUBLE_EQ(audio().preview_playlist_audio_gain.get(), 2.12);
    EXPECT_DOUBLE_EQ(app->playlist.preview_playlist_peak_threshold.get(), 0.23);
    EXPECT_EQ(app->status.get(), "Auto calibrated: gain 2.12, threshold 0.230");
    scheduler.advance_ms(1000);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(scheduler.pending_timers(), 0u);
}

TEST_F(CalibrationTest, ListensHalfASecondAtLeastAndTakesPercentilesHalvesToEven) {
    use_instant_levels();
    ASSERT_TRUE(audio().start_audio_peak_monitor());
    // 500 ms gives 14 samples (0, 40, ... 520 ms), sample j at 0.04 × (j + 1).
    // 14 × 0.75 = 10.5 picks position 10 (0.44); 14 × 0.95 = 13.3 picks 13 (0.56).
    feed_level(0.04);
    // The requested 100 ms is raised to 500. Sampling runs in 40 ms steps, so it ends at the first
    // step not before 500, which is 520 ms.
    calibrate(100);
    for (int j = 1; j < 14; ++j) {
        EXPECT_EQ(done, 0);
        feed_level(0.04 * (j + 1));
        scheduler.advance_ms(40);
    }
    EXPECT_EQ(done, 1);
    EXPECT_DOUBLE_EQ(app->playlist.preview_playlist_peak_threshold.get(), 0.506);  // 0.44 × 1.15
    EXPECT_DOUBLE_EQ(audio().preview_playlist_audio_gain.get(), 1.52);             // 0.85 / 0.56
}

TEST_F(CalibrationTest, QuietInputKeepsTheGainWithinReach) {
    use_instant_levels();
    ASSERT_TRUE(audio().start_audio_peak_monitor());
    calibrate(600);
    scheduler.advance_ms(2000);  // silence throughout
    EXPECT_EQ(done, 1);
    // In silence the loud level counts as 0.25 at least, which avoids a division by zero and
    // limits the gain to 3.4. The threshold has a floor of 0.02, since 0 × 1.15 would let any
    // noise pass.
    EXPECT_DOUBLE_EQ(audio().preview_playlist_audio_gain.get(), 3.4);  // 0.85 / 0.25
    EXPECT_DOUBLE_EQ(app->playlist.preview_playlist_peak_threshold.get(), 0.02);
}

TEST_F(CalibrationTest, FailuresReportAndCompleteOnce) {
    backend->fail_open = true;
    // No stream is running, so calibrating tries to open one itself. The failure reports and
    // completes within the call, which is why done is checked without advancing the clock.
    calibrate(2000);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(app->status.get(), "Auto calibrate failed: no audio input available.");
    backend->is_available = false;
    calibrate(2000);
    EXPECT_EQ(done, 2);
    // Only the opening words are fixed. The size check below requires some reason to follow them.
    EXPECT_EQ(app->status.get().rfind("Auto calibrate unavailable. ", 0), 0u);
    EXPECT_GT(app->status.get().size(), std::string("Auto calibrate unavailable. ").size());
    scheduler.advance_ms(3000);
    EXPECT_EQ(done, 2);
    // 0.7 is the gain the app began with, so failed calibrations leave the setting untouched.
    EXPECT_DOUBLE_EQ(audio().preview_playlist_audio_gain.get(), 0.7);

    // A callback that throws does not escape, nor run twice.
    backend->is_available = true;
    backend->fail_open = false;
    int calls = 0;
    audio().auto_calibrate_audio(500, [&] {
        ++calls;
        throw std::runtime_error("window gone");
    });
    ::testing::internal::CaptureStderr();
    // Standard error is captured only after the call returned, so the logged line must come from
    // the timed end of the calibration, where the exception is caught.
    scheduler.advance_ms(1000);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "orvane: ending the calibration failed: window gone\n");
}

TEST_F(CalibrationTest, ClosingTheAppCancelsItsTimers) {
    ASSERT_TRUE(audio().start_audio_peak_monitor());
    calibrate(2000);
    EXPECT_GT(scheduler.pending_timers(), 0u);
    // The scheduler belongs to the fixture and outlives the app. A timer left behind would later
    // run against a destroyed monitor, so none may remain, and the unfinished calibration does not
    // call its completion.
    app.reset();
    EXPECT_EQ(scheduler.pending_timers(), 0u);
    EXPECT_EQ(done, 0);
}

}  // namespace
}  // namespace orvane
