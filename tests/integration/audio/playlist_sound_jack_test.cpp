// The playlist's sound mode end to end: tone bursts from a JACK client of the test's own
// reach the program's PortAudio input, and the playlist steps once per burst.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/app_fixture.h"
#include "support/peer_skip.h"
#include "tone_client.h"

namespace orvane {
namespace {

using testing::wait_for;

class PlaylistSoundJackTest : public testing::AppTest {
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
        // The cues stand in for a library that holds them all.
        app->playlist.fire_cue = [this](const std::string& name) { fired_.push_back(name); };
        app->playlist.has_cue = [](const std::string&) { return true; };
    }
    void TearDown() override { app->close(); }

    testing::ToneClient tone_;
    std::vector<std::string> fired_;
};

TEST_F(PlaylistSoundJackTest, EachBurstStepsOnceAndItsHoldDoesNot) {
    Playlist& playlist = app->playlist;
    Json entries = Json::array();
    for (const char* cue : {"A", "B", "C"}) entries.push_back({{"cue", cue}, {"ms", 1500}, {"beats", 1.0}});
    playlist.set_entries(entries);
    playlist.preview_playlist_mode.set(PlaylistMode::sound);
    // Virtual polls run far faster than audio blocks arrive, so most of them read an empty
    // peak: the slowest smoothing and a wide hysteresis keep those reads from ending a
    // burst early, which would turn its next block into a second edge.
    playlist.preview_playlist_peak_smooth_ms.set(5000);
    playlist.preview_playlist_peak_threshold.set(0.5);
    app->audio.preview_playlist_audio_hysteresis.set(0.2);
    const int poll = playlist.preview_playlist_peak_poll_ms.get();

    playlist.start_preview_playlist();
    ASSERT_TRUE(playlist.preview_playlist_running.get()) << app->status.get();
    ASSERT_TRUE(app->audio.audio_stream_open());
    ASSERT_TRUE(wait_for([&] { return tone_.connections() > 0; })) << "PortAudio did not connect to the tone";
    ASSERT_EQ(fired_, std::vector<std::string>{"A"}) << "the first cue fires at start";

    const std::vector<std::string> expected{"A", "B", "C", "A"};
    for (std::size_t burst = 1; burst <= 3; ++burst) {
        SCOPED_TRACE(burst);
        tone_.play(1000);
        ASSERT_TRUE(wait_for([&] { return app->audio.read_audio_peak_latest() >= 0.6; }));
        scheduler.advance_ms(poll);
        ASSERT_EQ(fired_.size(), burst + 1) << "the burst's onset steps";
        EXPECT_EQ(fired_.back(), expected[burst]);
        scheduler.advance_ms(10 * poll);  // the hold: the tone goes on
        EXPECT_EQ(fired_.size(), burst + 1) << "no step while the burst holds";

        tone_.silence();
        ASSERT_TRUE(wait_for([&] { return app->audio.read_audio_peak_latest() < 0.05; }));
        // Long enough for the smoothed level to fall below threshold - hysteresis.
        scheduler.advance_ms(8000);
        EXPECT_EQ(fired_.size(), burst + 1) << "silence does not step";
        EXPECT_FALSE(playlist.preview_playlist_peak_over);
    }
    EXPECT_TRUE(playlist.preview_playlist_running.get());
}

}  // namespace
}  // namespace orvane
