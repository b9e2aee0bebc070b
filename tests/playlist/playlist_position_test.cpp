// What the running playlist tells its displays: the step showing, when the next is due,
// and a mode change that takes over at once, so the mode shown is the mode that runs.
#include <gtest/gtest.h>

#include "audio/fake_audio_backend.h"
#include "playlist/playlist.h"
#include "support/app_fixture.h"

namespace orvane {
namespace {

class PlaylistPositionTest : public testing::AppTest {
protected:
    PlaylistPositionTest() {
        auto made = std::make_unique<testing::FakeAudioBackend>();
        made->devices = {{0, "Mic", 1}};
        app->audio.use_backend(std::move(made));
        app->audio.preview_playlist_audio_input.set("Default");
        // The cues stand in for a library that holds them all.
        playlist().fire_cue = [this](const std::string& name) { fired.push_back(name); };
        playlist().has_cue = [](const std::string&) { return true; };
        playlist().stepped.connect([this] { ++told; });
        Json made_entries = Json::array();
        for (const auto& [cue, ms] : {std::pair{"A", 1000}, {"B", 2000}, {"C", 600}}) {
            made_entries.push_back({{"cue", cue}, {"ms", ms}, {"beats", 1.0}});
        }
        playlist().preview_playlist_entries = made_entries;
    }
    Playlist& playlist() { return app->playlist; }

    std::vector<std::string> fired;
    int told = 0;
};

TEST_F(PlaylistPositionTest, TheStepShowingAndTheNextDueFollowEveryStep) {
    EXPECT_EQ(playlist().current_step(), -1);
    EXPECT_EQ(playlist().next_step_due_ms(), std::nullopt);
    const double start = scheduler.monotonic_ms();
    playlist().start_preview_playlist();
    struct Step {
        double at;  // ms after the start
        int step;
        double due;
    };
    for (const Step& s :
         {Step{0, 0, 1000}, Step{999, 0, 1000}, Step{1000, 1, 3000}, Step{3000, 2, 3600}, Step{3600, 0, 4600}}) {
        scheduler.advance_ms(start + s.at - scheduler.monotonic_ms());
        EXPECT_EQ(playlist().current_step(), s.step) << s.at;
        ASSERT_TRUE(playlist().next_step_due_ms()) << s.at;
        EXPECT_DOUBLE_EQ(*playlist().next_step_due_ms(), start + s.due) << s.at;
    }
    EXPECT_EQ(fired, (std::vector<std::string>{"A", "B", "C", "A"}));
    const int before = told;
    playlist().stop_preview_playlist();
    EXPECT_GT(told, before);
    EXPECT_EQ(playlist().current_step(), -1);
    EXPECT_EQ(playlist().next_step_due_ms(), std::nullopt);
}

TEST_F(PlaylistPositionTest, AModeChangeTakesOverTheStepShowingAtOnce) {
    app->tempo.set_global_bpm(120.0);  // a beat of 500 ms
    const double start = scheduler.monotonic_ms();
    playlist().start_preview_playlist();
    scheduler.advance_ms(300);
    // Beats: the step that began at the start lasts one beat from its beginning.
    playlist().preview_playlist_mode.set(PlaylistMode::bpm);
    ASSERT_TRUE(playlist().next_step_due_ms());
    EXPECT_DOUBLE_EQ(*playlist().next_step_due_ms(), start + 500);
    scheduler.advance_ms(200);
    EXPECT_EQ(fired, (std::vector<std::string>{"A", "B"}));

    // Sound: no time is due, the next step waits for a peak.
    playlist().preview_playlist_mode.set(PlaylistMode::sound);
    EXPECT_EQ(playlist().next_step_due_ms(), std::nullopt);
    scheduler.advance_ms(5000);
    EXPECT_EQ(fired.size(), 2u);
    EXPECT_TRUE(playlist().preview_playlist_running.get());

    // Back to time: the step showing lasts its time from now.
    const double now = scheduler.monotonic_ms();
    playlist().preview_playlist_mode.set(PlaylistMode::ms);
    ASSERT_TRUE(playlist().next_step_due_ms());
    EXPECT_DOUBLE_EQ(*playlist().next_step_due_ms(), now + 2000);
    scheduler.advance_ms(2000);
    EXPECT_EQ(fired, (std::vector<std::string>{"A", "B", "C"}));
}

}  // namespace
}  // namespace orvane
