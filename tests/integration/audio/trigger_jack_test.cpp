// Sound-driven triggering end to end: tone bursts from a JACK client of the test's own
// reach the program's PortAudio input, fire random looks, pulse an effect and set the
// effect speed, and the frames on a loopback receiver show it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/app_fixture.h"
#include "support/artnet_receiver.h"
#include "support/peer_skip.h"
#include "tone_client.h"

namespace orvane {
namespace {

using testing::wait_for;

class TriggerJackTest : public testing::AppTest {
protected:
    void SetUp() override {
        if (!tone_.ready()) {
            const char* server = std::getenv("JACK_DEFAULT_SERVER");
            ORVANE_PEER_MISSING(
                "No JACK server to play into (scripts/test starts one with scripts/peers/jackd.sh; "
                "JACK_DEFAULT_SERVER="
                << (server ? server : "unset") << ")");
        }
        for (const std::string& name : app->audio.audio_input_device_names()) {
            if (name.ends_with(": " + tone_.name())) app->audio.preview_playlist_audio_input.set(name);
        }
        ASSERT_NE(app->audio.preview_playlist_audio_input.get().find(tone_.name()), std::string::npos);
        app->output.sender.port = receiver_.port();
    }
    void TearDown() override { app->close(); }

    // The input is opened by the trigger tick itself; then the tone is connected.
    void start_tick() {
        app->triggers.schedule_tick(25);
        scheduler.advance_ms(25);
        ASSERT_TRUE(app->audio.audio_stream_open());
        ASSERT_TRUE(wait_for([&] { return tone_.connections() > 0; })) << "PortAudio did not connect to the tone";
    }
    bool band_reaches(const char* band, double at_least) {
        return wait_for([&] { return app->audio.read_audio_peak_band_latest(band) >= at_least; });
    }
    bool band_falls(const char* band, double below) {
        return wait_for([&] { return app->audio.read_audio_peak_band_latest(band) < below; });
    }
    int slot(int fixture_index, const char* key) {
        for (const ChannelEntry& entry : app->profile.current_map()) {
            if (entry.key == key) return fixture(fixture_index).start() - 1 + entry.offset;
        }
        return -1;
    }
    // The slot in the last frame received since the previous call (waiting for one).
    int last_value(int index) {
        int out = -1;
        for (const testing::ArtDmx& frame : receiver_.receive(1)) out = frame.data[static_cast<std::size_t>(index)];
        return out;
    }

    testing::ToneClient tone_;
    testing::ArtNetReceiver receiver_;
};

TEST_F(TriggerJackTest, BassBurstsFireOneRandomLookEach) {
    int fired = 0;
    auto fire = app->sound.cue_random_main_style_motion;
    app->sound.cue_random_main_style_motion = [&] {
        ++fired;
        fire();
    };
    app->sound.randomize_effect_sound.set(true);  // band "low", threshold 0.62
    start_tick();
    for (int burst = 1; burst <= 3; ++burst) {
        tone_.play(60);
        ASSERT_TRUE(band_reaches("low", 0.9)) << "burst " << burst;
        scheduler.advance_ms(25);
        scheduler.advance_ms(25);
        EXPECT_EQ(fired, burst) << "one look per burst, however long it lasts";
        tone_.silence();
        ASSERT_TRUE(band_falls("low", 0.05));
        scheduler.advance_ms(200);  // past the 150 ms gate
        EXPECT_EQ(fired, burst);
    }
    EXPECT_TRUE(app->triggers.effect_peak_to_speed.get()) << "the sound-random look turns peak-to-speed on";
}

TEST_F(TriggerJackTest, APeakPulsesTheStrobeAndTheLevelSetsTheEffectSpeedOnTheWire) {
    fixture(0).set("strobe", 200);
    app->profile.aperture_fx_unlocked.set(true);  // the speed channel reaches the wire
    EffectAutoConfig& strobe = app->triggers.effect_trigger_auto.ensure_effect_auto_config(0, "strobe");
    strobe.mode.set("peak");
    strobe.peak_band.set("full");
    app->triggers.effect_peak_to_speed.set(true);
    app->output.start_output();
    app->output.toggle_arm();
    scheduler.advance_ms(300);  // the master ramp-in
    start_tick();
    const int strobe_slot = slot(0, "strobe");
    const int speed_slot = slot(0, "effect_speed");
    EXPECT_EQ(last_value(strobe_slot), 0) << "the strobe switch starts off";

    for (int burst = 1; burst <= 2; ++burst) {
        tone_.play(1000);
        ASSERT_TRUE(band_reaches("full", 0.7)) << "burst " << burst;
        last_value(strobe_slot);
        scheduler.advance_ms(25);  // the pulse
        EXPECT_EQ(last_value(strobe_slot), 200) << "burst " << burst;
        scheduler.advance_ms(80);  // its release
        EXPECT_EQ(last_value(strobe_slot), 0) << "burst " << burst;

        app->sound.apply_peak_to_effects();  // what the output monitor runs every 250 ms
        const int loud = fixture(0).get("effect_speed");
        EXPECT_GT(loud, 40) << "full level 0.71 over the 0.62 threshold";
        EXPECT_EQ(last_value(speed_slot), loud);

        tone_.silence();
        ASSERT_TRUE(band_falls("full", 0.05));
        app->sound.apply_peak_to_effects();
        EXPECT_EQ(fixture(0).get("effect_speed"), 2);
        EXPECT_EQ(last_value(speed_slot), 2);
        scheduler.advance_ms(300);  // past the cooldown
    }
}

}  // namespace
}  // namespace orvane
