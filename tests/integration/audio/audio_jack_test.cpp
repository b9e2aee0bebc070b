// Real audio end to end: a JACK client of the test's own plays tones into the program's
// PortAudio input on a JACK server (dummy driver), and the published levels are checked.
#include <gtest/gtest.h>
#include <jack/jack.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <numbers>
#include <string>
#include <thread>

#include "audio/audio_monitor.h"
#include "support/app_fixture.h"
#include "support/peer_skip.h"
#include "tone_client.h"

namespace orvane {
namespace {

using testing::ToneClient;
using testing::wait_for;

using namespace std::chrono_literals;

constexpr double FULL_SCALE_LEVEL = 0.7 * 1.0192857142857144;

class AudioJackTest : public testing::AppTest {
protected:
    void SetUp() override {
        if (!tone_.ready()) {
            const char* server = std::getenv("JACK_DEFAULT_SERVER");
            ORVANE_PEER_MISSING(
                "No JACK server to play into (scripts/test starts one with scripts/peers/jackd.sh; "
                "JACK_DEFAULT_SERVER="
                << (server ? server : "unset") << ")");
        }
        ASSERT_EQ(tone_.rate(), 44100u) << "the JACK server must run at 44,100 Hz";
    }

    // The device text the program lists for the tone client.
    std::string tone_device() {
        for (const std::string& name : app->audio.audio_input_device_names()) {
            const auto colon = name.find(": ");
            if (colon != std::string::npos && name.substr(colon + 2) == tone_.name()) return name;
        }
        return {};
    }

    bool settles_at(double level, const char* band = "full") {
        return wait_for([&] { return std::abs(app->audio.read_audio_peak_band_latest(band) - level) < 0.002; });
    }

    ToneClient tone_;
};

TEST_F(AudioJackTest, ListsTheJackDevicesAndRefusesOneThatDoesNotExist) {
    const std::vector<std::string> names = app->audio.audio_input_device_names();
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), "Default");
    EXPECT_FALSE(tone_device().empty()) << "the tone client is not among the listed inputs";
    bool system = false;
    for (const std::string& name : names) system = system || name.ends_with(": system");
    EXPECT_TRUE(system) << "the dummy driver's capture ports are not listed";

    app->audio.preview_playlist_audio_input.set("99: nowhere");
    EXPECT_FALSE(app->audio.start_audio_peak_monitor());
    EXPECT_FALSE(app->audio.audio_stream_open());

    // With a stream running, a change to a device that is not there closes it and says so.
    app->audio.preview_playlist_audio_input.set(tone_device());
    ASSERT_TRUE(app->audio.start_audio_peak_monitor());
    ASSERT_TRUE(wait_for([&] { return tone_.connections() > 0; }));
    app->audio.preview_playlist_audio_input.set("99: nowhere");
    scheduler.advance_ms(150);
    EXPECT_EQ(app->status.get(), "Audio input change failed. Check selected input device.");
    EXPECT_FALSE(app->audio.audio_stream_open());
    EXPECT_TRUE(wait_for([&] { return tone_.connections() == 0; }));

    app->audio.preview_playlist_audio_input.set(tone_device());
    ASSERT_TRUE(app->audio.start_audio_peak_monitor());
    app->audio.preview_playlist_audio_input.set("Default");
    app->audio.preview_playlist_audio_input.set(tone_device());
    scheduler.advance_ms(150);
    EXPECT_EQ(app->status.get(), "Audio input applied: " + tone_device());
    EXPECT_TRUE(wait_for([&] { return tone_.connections() > 0; }));
}

TEST_F(AudioJackTest, TonesAndSilenceGiveTheExpectedLevels) {
    app->audio.preview_playlist_audio_input.set(tone_device());
    ASSERT_TRUE(app->audio.start_audio_peak_monitor());
    ASSERT_TRUE(wait_for([&] { return tone_.connections() > 0; })) << "PortAudio did not connect to the tone";

    // A full-scale 1 kHz sine with the default gains: full settles at 0.7135 and the mid
    // band, which holds the tone, reads 1.0.
    tone_.play(1000);
    ASSERT_TRUE(settles_at(FULL_SCALE_LEVEL)) << app->audio.read_audio_peak_latest();
    EXPECT_NEAR(app->audio.read_audio_peak_latest(), 0.7135, 0.002);
    EXPECT_TRUE(settles_at(1.0, "mid")) << app->audio.read_audio_peak_band_latest("mid");
    EXPECT_LT(app->audio.read_audio_peak_band_latest("low"), 0.5);
    EXPECT_LT(app->audio.read_audio_peak_band_latest("high"), 0.5);

    // Silence: each new block multiplies every level by exp(-block / 131 ms).
    tone_.silence();
    const double per_block = std::exp(-static_cast<double>(tone_.block_size()) / 44100.0 / 0.131);
    std::vector<double> seen;
    wait_for([&] {
        const double level = app->audio.read_audio_peak_latest();
        if (level < 0.69 && (seen.empty() || level != seen.back())) seen.push_back(level);
        return level < 1e-3;
    });
    ASSERT_GE(seen.size(), 4u) << "too few blocks seen while decaying";
    int single_steps = 0;
    for (std::size_t i = 1; i < seen.size(); ++i) {
        ASSERT_LT(seen[i], seen[i - 1]) << "the level must only fall in silence";
        const double blocks = std::log(seen[i] / seen[i - 1]) / std::log(per_block);
        EXPECT_NEAR(blocks, std::round(blocks), 1e-3) << "step " << i << " is not whole blocks of release";
        if (std::round(blocks) == 1.0) ++single_steps;
    }
    EXPECT_GE(single_steps, 2);

    // The hold kept the tone's level through the silence, and starts again at each read.
    EXPECT_NEAR(app->audio.read_and_reset_audio_peak(), FULL_SCALE_LEVEL, 0.002);
    std::this_thread::sleep_for(100ms);
    EXPECT_LT(app->audio.read_and_reset_audio_peak(), 1e-3);

    // Low and high tones light their own bands.
    struct Case {
        double hz;
        const char* band;
    };
    for (const Case& c : {Case{60, "low"}, Case{8000, "high"}}) {
        tone_.play(c.hz);
        ASSERT_TRUE(settles_at(FULL_SCALE_LEVEL)) << c.hz << " Hz: " << app->audio.read_audio_peak_latest();
        ASSERT_TRUE(settles_at(1.0, c.band)) << c.hz << " Hz";
        for (const char* other : {"low", "mid", "high"}) {
            if (std::string(other) != c.band) {
                EXPECT_LT(app->audio.read_audio_peak_band_latest(other), 0.9) << c.hz << " Hz, " << other;
            }
        }
    }
    app->audio.stop_audio_peak_monitor();
    EXPECT_TRUE(wait_for([&] { return tone_.connections() == 0; }));
}

}  // namespace
}  // namespace orvane
