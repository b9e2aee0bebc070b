// The sound input on JACK servers of the test's own at the rates and block sizes servers
// run at: a sine in each band pulses a strobe set to that band, on the wire, and a kick
// track fires the low band once per beat. A server that is restarted, or started only
// after the console, is found again and the status says so.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "private_jack.h"
#include "support/app_fixture.h"
#include "support/artnet_receiver.h"
#include "tone_client.h"

namespace orvane {
namespace {

using namespace std::chrono_literals;
using testing::wait_for;

// The rate in Hz and the block in frames that one private server is started with, as jackd's -r
// and -p.
struct Format {
    int rate;
    int block;
};

class RatesJackTest : public testing::AppTest {
protected:
    // Runs after the test body's locals are gone, so the console closes when its tone client and
    // private server have already been destroyed.
    void TearDown() override { app->close(); }

    // Picks the tone as the input and points the Art-Net output at this fixture's receiver; the
    // tests that read the wire need both before the output starts.
    void listen_to(testing::ToneClient& tone) {
        app->audio.preview_playlist_audio_input.set("0: " + tone.name());  // found by its name
        app->output.sender.port = receiver_.port();
    }
    // Virtual time moves on with real time, so the monitor's looks happen as they would.
    bool run_until(const std::function<bool()>& done, std::chrono::milliseconds limit) {
        // The limit counts real time. Each pass moves the scheduler 25 virtual ms and then sleeps
        // 25 real ms, so a 5 s limit gives at most about 200 looks.
        const auto until = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < until) {
            scheduler.advance_ms(25);
            if (done()) return true;
            std::this_thread::sleep_for(25ms);
        }
        // One more look, for a condition that came true during the last sleep.
        return done();
    }
    // Turns a channel key into an index into a frame's data: a fixture starting at address 1 with
    // the key at offset 4 gives 1 - 1 + 4 = 4. A profile without the key gives -1.
    int slot(int fixture_index, const char* key) {
        for (const ChannelEntry& entry : app->profile.current_map()) {
            if (entry.key == key) return fixture(fixture_index).start() - 1 + entry.offset;
        }
        return -1;
    }
    int last_value(int index) {
        // Later frames overwrite earlier ones, so the newest value wins; -1 means no frame came,
        // which no channel value (0 to 255) can be mistaken for.
        int out = -1;
        for (const testing::ArtDmx& frame : receiver_.receive(1)) out = frame.data[static_cast<std::size_t>(index)];
        return out;
    }
    double band(const char* name) { return app->audio.read_audio_peak_band_latest(name); }
    // Runs read once the server has run clean for longer than the levels take to fade
    // (release 131 ms), and keeps what it read only if no period was missed meanwhile.
    static bool read_clean(const testing::ToneClient& tone, const std::function<void()>& read) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < until) {
            // The count is taken before the clean stretch and compared after the read: if it goes
            // from 3 to 4 meanwhile, the reading is dropped and the loop tries again. So read may
            // run several times and has to overwrite its earlier results.
            const int before = tone.xruns();
            if (tone.clean_for(std::chrono::milliseconds(700))) {
                read();
                if (tone.xruns() == before) return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    testing::ArtNetReceiver receiver_;
};

class BandsOnTheWire : public RatesJackTest, public ::testing::WithParamInterface<Format> {};

TEST_P(BandsOnTheWire, ASineInEachBandPulsesTheStrobeOfThatBand) {
    const Format f = GetParam();
    // Declared before the tone client: the constructor sets JACK_DEFAULT_SERVER, which the client
    // needs when it connects, and the client is destroyed before the server is stopped.
    testing::PrivateJack jack(f.rate, f.block);
    ASSERT_TRUE(jack.start());
    testing::ToneClient tone;
    ASSERT_TRUE(tone.ready());
    // Shows that the client reached a server of the format asked for; otherwise the case would
    // pass or fail for another rate or block size.
    ASSERT_EQ(static_cast<int>(tone.rate()), f.rate);
    ASSERT_EQ(static_cast<int>(tone.block_size()), f.block);
    listen_to(tone);
    app->audio.preview_playlist_audio_gain.set(1.1);
    // The value looked for on the wire when the strobe pulses.
    fixture(0).set("strobe", 200);
    EffectAutoConfig& strobe = app->triggers.effect_trigger_auto.ensure_effect_auto_config(0, "strobe");
    strobe.mode.set("peak");
    app->output.start_output();
    app->output.toggle_arm();
    scheduler.advance_ms(300);
    // The test never starts the monitor itself: with the strobe in peak mode, the program has to
    // have opened the stream by the end of this tick.
    app->triggers.schedule_tick(25);
    scheduler.advance_ms(25);
    ASSERT_TRUE(app->audio.audio_stream_open());
    ASSERT_TRUE(wait_for([&] { return tone.connections() > 0; })) << "not connected to the tone";
    const int strobe_slot = slot(0, "strobe");

    struct Case {
        const char* band;
        double hz;
        const char* others[2];
    };
    for (const Case& c :
         {Case{"low", 40, {"mid", "high"}}, Case{"low", 80, {"mid", "high"}}, Case{"low", 110, {"mid", "high"}},
          Case{"mid", 1000, {"low", "high"}}, Case{"high", 8000, {"low", "mid"}}}) {
        strobe.peak_band.set(c.band);
        tone.play(c.hz, 0.9);
        ASSERT_TRUE(wait_for([&] { return band(c.band) >= 0.75; })) << c.hz << " Hz in " << c.band;
        // The tone's start is a click in every band, gone after a few releases; so is a
        // period the server missed, and the bands are read where it ran clean.
        std::this_thread::sleep_for(500ms);
        // Filled inside the read, so that all three bands come from the same clean stretch.
        std::map<std::string, double> level;
        ASSERT_TRUE(read_clean(tone,
                               [&] {
                                   for (const char* name : {"low", "mid", "high"}) level[name] = band(name);
                               }))
            << "the server missed periods all along (xruns: " << tone.xruns() << ")";
        EXPECT_GE(level[c.band], 0.75) << c.hz << " Hz in " << c.band;
        for (const char* other : c.others) {
            // The limit is relative to the tone's own band: with that at 0.8, the others must stay
            // below 0.6.
            EXPECT_LT(level[other], 0.75 * level[c.band]) << c.hz << " Hz in " << other;
        }
        // Empties the receiver of frames sent before this point, so the value read next comes from
        // the 25 ms that follow.
        last_value(strobe_slot);
        scheduler.advance_ms(25);
        EXPECT_EQ(last_value(strobe_slot), 200) << c.hz << " Hz";
        tone.silence();
        // Waits in real time for the level to fall before virtual time moves on, so the trigger
        // sees silence in between and the next tone is a new peak.
        ASSERT_TRUE(wait_for([&] { return band("full") < 0.05; }));
        scheduler.advance_ms(400);  // the pulse's release and the cooldown
    }
}

TEST_P(BandsOnTheWire, AKickTrackFiresTheLowBandOncePerBeat) {
    const Format f = GetParam();
    testing::PrivateJack jack(f.rate, f.block);
    ASSERT_TRUE(jack.start());
    testing::ToneClient tone;
    ASSERT_TRUE(tone.ready());
    listen_to(tone);
    app->audio.preview_playlist_audio_gain.set(1.1);
    int fired = 0;
    // A counter takes the place of the random motion, so each firing of the sound trigger adds
    // one.
    app->sound.cue_random_main_style_motion = [&] { ++fired; };
    app->sound.randomize_effect_sound.set(true);  // the low band at 0.62
    app->triggers.schedule_tick(25);
    scheduler.advance_ms(25);
    ASSERT_TRUE(wait_for([&] { return tone.connections() > 0; }));
    tone.play_kicks(128, 0.9);
    // The trigger polls in real time here, every 5 ms, so no beat falls between polls.
    const int first = tone.kicks();
    // At 128 beats a minute a beat lasts 468.75 ms, so 4 s hold about 8.5 of them; the check for
    // at least 7 leaves room for a late start.
    const auto until = std::chrono::steady_clock::now() + 4s;
    while (std::chrono::steady_clock::now() < until) {
        app->sound.process_random_sound_peak_trigger(scheduler.monotonic_ms());
        // Virtual time keeps pace with the real sleep, since the trigger is handed the scheduler's
        // clock while the audio arrives in real time.
        scheduler.advance_ms(5);
        std::this_thread::sleep_for(5ms);
    }
    const int beats = tone.kicks() - first;
    tone.silence();
    EXPECT_GE(beats, 7);
    // One off is allowed for a kick at either edge of the window, counted on one side only.
    EXPECT_NEAR(fired, beats, 1) << "one fire per beat";
}

INSTANTIATE_TEST_SUITE_P(Servers, BandsOnTheWire,
                         ::testing::Values(Format{44100, 64}, Format{44100, 256}, Format{44100, 1024},
                                           Format{48000, 64}, Format{48000, 256}, Format{48000, 1024},
                                           Format{96000, 64}, Format{96000, 256}, Format{96000, 1024}),
                         [](const ::testing::TestParamInfo<Format>& info) {
                             // Gives names such as 44100Hz_64; GoogleTest needs them unique and
                             // free of spaces and dashes.
                             return std::to_string(info.param.rate) + "Hz_" + std::to_string(info.param.block);
                         });

TEST_F(RatesJackTest, ARestartedServerIsFoundAgainAndTheStatusSaysSo) {
    testing::PrivateJack jack(48000, 256);
    ASSERT_TRUE(jack.start());
    auto tone = std::make_unique<testing::ToneClient>();
    ASSERT_TRUE(tone->ready());
    listen_to(*tone);
    // Kept to compare with the status texts and to show that the loss does not change the chosen
    // input.
    const std::string input = app->audio.preview_playlist_audio_input.get();
    ASSERT_TRUE(app->audio.start_audio_peak_monitor());
    ASSERT_TRUE(wait_for([&] { return tone->connections() > 0; }));

    jack.stop(SIGKILL);
    // This client belonged to the killed server, so a new one is made once the server is back.
    tone.reset();
    // Uses run_until and not wait_for, because the monitor's looks for the device run on the
    // scheduler.
    ASSERT_TRUE(run_until([&] { return app->status.get() == "Audio input lost: " + input; }, 5s)) << app->status.get();
    EXPECT_FALSE(app->audio.audio_stream_open());
    EXPECT_TRUE(app->audio.start_audio_peak_monitor() == false) << "missing while the server is away";

    ASSERT_TRUE(jack.start());
    tone = std::make_unique<testing::ToneClient>();
    ASSERT_TRUE(tone->ready());
    // Taken once server and client are both up, so the printed time covers only the program's own
    // search.
    const auto back = std::chrono::steady_clock::now();
    ASSERT_TRUE(run_until([&] { return app->audio.audio_stream_open() && tone->connections() > 0; }, 10s));
    std::printf("restarted server: input back after %.0f ms\n",
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - back).count());
    EXPECT_EQ(app->status.get(), "Audio input back: " + input);
    EXPECT_EQ(app->audio.preview_playlist_audio_input.get(), input) << "the choice stayed";
    tone->play(1000, 0.9);
    EXPECT_TRUE(wait_for([&] { return band("full") > 0.5; })) << "levels flow again";
}

TEST_F(RatesJackTest, AServerStartedAfterTheConsoleIsFound) {
    // Made but not started: clients are now directed to a server that is not running, and
    // JACK_NO_START_SERVER keeps them from launching one.
    testing::PrivateJack jack(44100, 256);
    app->audio.preview_playlist_audio_input.set("1: orvane-late-tone");
    // Created after the private server's name is in the environment, while that server is still
    // down.
    app->audio.use_backend(make_system_audio_backend());
    app->audio.check_configured_input();
    EXPECT_EQ(app->status.get(), "Audio input not found: 1: orvane-late-tone");
    EXPECT_FALSE(app->audio.start_audio_peak_monitor());

    ASSERT_TRUE(jack.start());
    // Must carry the name in the setting above, as the program finds the input by it.
    testing::ToneClient tone("orvane-late-tone");
    ASSERT_TRUE(tone.ready());
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(run_until([&] { return app->audio.audio_stream_open() && tone.connections() > 0; }, 10s));
    std::printf("late server: input found after %.0f ms\n",
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
    EXPECT_EQ(app->status.get(), "Audio input back: 1: orvane-late-tone");
    tone.play(60, 0.9);
    EXPECT_TRUE(wait_for([&] { return band("low") > 0.5; }));
}

}  // namespace
}  // namespace orvane
