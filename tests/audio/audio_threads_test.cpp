// The audio callback on its own thread while the interface thread reads levels, changes
// settings and reopens the stream. Its real worth is under ThreadSanitizer
// (-DORVANE_SANITIZE=thread), which must report nothing.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <numbers>
#include <thread>
#include <vector>

#include "audio/audio_monitor.h"
#include "audio/fake_audio_backend.h"
#include "support/app_fixture.h"

namespace orvane {
namespace {

using namespace std::chrono_literals;
using AudioThreadsTest = testing::AppTest;

// The audio layer's thread: feeds one block after another until stopped, and counts
// what the open stream took, so the interface thread can wait for deliveries instead
// of hoping the scheduler ran this thread in time.
class FeedingThread {
public:
    FeedingThread(testing::FakeAudioBackend& backend, std::vector<float> block)
        : block_(std::move(block)), thread_([this, &backend] {
              while (running_.load()) {
                  if (backend.feed(block_)) {
                      {
                          std::lock_guard lock(mutex_);
                          ++delivered_;
                      }
                      more_.notify_all();
                  }
              }
          }) {}
    ~FeedingThread() { stop(); }
    FeedingThread(const FeedingThread&) = delete;
    FeedingThread& operator=(const FeedingThread&) = delete;

    int delivered() {
        std::lock_guard lock(mutex_);
        return delivered_;
    }

    // Waits until count more blocks went in after this call began, or limit passed.
    bool wait_for_more(int count, std::chrono::milliseconds limit) {
        std::unique_lock lock(mutex_);
        const int target = delivered_ + count;
        return more_.wait_for(lock, limit, [&] { return delivered_ >= target; });
    }

    void stop() {
        running_.store(false);
        if (thread_.joinable()) thread_.join();
    }

private:
    const std::vector<float> block_;
    std::atomic<bool> running_{true};
    std::mutex mutex_;
    std::condition_variable more_;
    int delivered_ = 0;
    std::thread thread_;  // last: starts once everything it uses exists
};

std::vector<float> sine_block() {
    std::vector<float> block(512);
    for (std::size_t i = 0; i < block.size(); ++i) {
        block[i] = static_cast<float>(std::sin(2 * std::numbers::pi * 1000.0 * static_cast<double>(i) / 44100));
    }
    return block;
}

TEST_F(AudioThreadsTest, CallbackThreadAndInterfaceThreadShareOnlyWhatIsGuarded) {
    auto made = std::make_unique<testing::FakeAudioBackend>();
    testing::FakeAudioBackend* backend = made.get();
    backend->devices = {{0, "Mic", 1}, {1, "Line", 2}};
    app->audio.use_backend(std::move(made));
    app->audio.preview_playlist_audio_input.set("0: Mic");
    ASSERT_TRUE(app->audio.start_audio_peak_monitor());

    FeedingThread audio_thread(*backend, sine_block());
    const int before = audio_thread.delivered();
    // Enough rounds, and enough blocks arriving during them, for the two threads to meet.
    const auto give_up = std::chrono::steady_clock::now() + 60s;
    for (int round = 0;
         round < 400 || (audio_thread.delivered() - before < 200 && std::chrono::steady_clock::now() < give_up);
         ++round) {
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
        const double hold = app->audio.read_and_reset_audio_peak();
        EXPECT_GE(hold, 0.0);
        EXPECT_LE(hold, 1.0);
        EXPECT_LE(app->audio.read_audio_peak_latest(), 1.0);
        if (round % 50 == 0) {
            // A device change reopens the stream under the running callback thread.
            app->audio.preview_playlist_audio_input.set(round % 100 == 0 ? "1: Line" : "0: Mic");
            scheduler.advance_ms(150);
            EXPECT_TRUE(app->audio.audio_stream_open());
        }
        std::this_thread::yield();
    }
    EXPECT_GE(audio_thread.delivered() - before, 200) << "the callback thread barely ran";

    // Which blocks met which gain above is up to the scheduler (master gain is 0 in two
    // rounds of five), so the loop asserts only bounds. An audible gain is written before
    // the count is read; the second block delivered after that began after it, so it was
    // analysed with that gain and must show.
    app->audio.master_audio_gain.set(1.0);
    app->audio.preview_playlist_audio_gain.set(1.0);
    ASSERT_TRUE(audio_thread.wait_for_more(2, 60s)) << "no blocks reach the open stream";
    EXPECT_GT(app->audio.read_audio_peak_latest(), 0.0);
    EXPECT_GT(app->audio.read_and_reset_audio_peak(), 0.0);

    audio_thread.stop();
    app->audio.stop_audio_peak_monitor();
    EXPECT_FALSE(backend->feed(sine_block()));
}

}  // namespace
}  // namespace orvane
