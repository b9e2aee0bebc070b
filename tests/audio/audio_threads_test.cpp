// The audio callback on its own thread while the interface thread reads levels, changes
// settings and reopens the stream. Its real worth is under ThreadSanitizer
// (-DORVANE_SANITIZE=thread), which must report nothing.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <numbers>
#include <thread>

#include "audio/audio_monitor.h"
#include "audio/fake_audio_backend.h"
#include "support/app_fixture.h"

namespace orvane {
namespace {

using AudioThreadsTest = testing::AppTest;

TEST_F(AudioThreadsTest, CallbackThreadAndInterfaceThreadShareOnlyWhatIsGuarded) {
    auto made = std::make_unique<testing::FakeAudioBackend>();
    testing::FakeAudioBackend* backend = made.get();
    backend->devices = {{0, "Mic", 1}, {1, "Line", 2}};
    app->audio.use_backend(std::move(made));
    app->audio.preview_playlist_audio_input.set("0: Mic");
    ASSERT_TRUE(app->audio.start_audio_peak_monitor());

    std::vector<float> block(512);
    for (std::size_t i = 0; i < block.size(); ++i) {
        block[i] = static_cast<float>(std::sin(2 * std::numbers::pi * 1000.0 * static_cast<double>(i) / 44100));
    }
    std::atomic<bool> running{true};
    std::atomic<int> delivered{0};
    std::thread audio_thread([&] {
        while (running.load()) {
            if (backend->feed(block)) delivered.fetch_add(1);
        }
    });

    double highest = 0.0;
    for (int round = 0; round < 400 || delivered.load() < 200; ++round) {
        app->audio.preview_playlist_audio_gain.set(0.5 + (round % 7) * 0.3);
        app->audio.master_audio_gain.set((round % 5) * 0.5 - 0.5);
        app->audio.preview_playlist_audio_curve.set(1.0 + (round % 3) * 0.5);
        app->audio.preview_playlist_audio_attack_ms.set(1 + round % 40);
        app->audio.preview_playlist_audio_release_ms.set(50 + round % 300);
        app->audio.preview_playlist_audio_low_mid_hz.set(80 + round % 900);
        app->audio.preview_playlist_audio_mid_high_hz.set(900 + round % 3000);
        for (const char* band : {"full", "low", "mid", "high"}) {
            const double level = app->audio.read_audio_peak_band_latest(band);
            EXPECT_GE(level, 0.0);
            EXPECT_LE(level, 1.0);
        }
        highest = std::max(highest, app->audio.read_and_reset_audio_peak());
        EXPECT_LE(app->audio.read_audio_peak_latest(), 1.0);
        if (round % 50 == 0) {
            // A device change reopens the stream under the running callback thread.
            app->audio.preview_playlist_audio_input.set(round % 100 == 0 ? "1: Line" : "0: Mic");
            scheduler.advance_ms(150);
            EXPECT_TRUE(app->audio.audio_stream_open());
        }
        std::this_thread::yield();
    }
    running.store(false);
    audio_thread.join();
    EXPECT_GT(highest, 0.0);
    app->audio.stop_audio_peak_monitor();
    EXPECT_FALSE(backend->feed(block));
}

}  // namespace
}  // namespace orvane
