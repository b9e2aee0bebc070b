// The MIDI layer on its own thread: the caller never waits on it, answers come back on the
// caller's thread and only while the layer object lives, and a shut input lets nothing in.
#include "midi/midi_layer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "midi/fake_midi_backend.h"
#include "support/fake_scheduler.h"

namespace orvane {
namespace {

using testing::FakeMidiBackend;
using testing::FakeScheduler;

// A layer whose opens wait until the test lets them go, as RtMidi on a busy JACK server does.
class HeldBackend : public FakeMidiBackend {
public:
    std::unique_ptr<MidiInputPort> open_input(const std::string& name, MessageCallback on_message,
                                              std::string& error) override {
        std::unique_lock guard(lock_);
        entered_on_ = std::this_thread::get_id();
        changed_.notify_all();
        changed_.wait(guard, [&] { return released_; });
        guard.unlock();
        return FakeMidiBackend::open_input(name, std::move(on_message), error);
    }
    std::thread::id wait_until_entered() {
        std::unique_lock guard(lock_);
        changed_.wait(guard, [&] { return entered_on_ != std::thread::id(); });
        return entered_on_;
    }
    void release() {
        std::lock_guard guard(lock_);
        released_ = true;
        changed_.notify_all();
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    std::thread::id entered_on_;
    bool released_ = false;
};

// Runs what the layer posted until done says so; bounded, so a lost answer fails the test.
bool run_posted_until(FakeScheduler& scheduler, const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        scheduler.run_posted();
        std::this_thread::yield();
    }
    return true;
}

struct LayerTest : ::testing::Test {
    LayerTest() {
        auto made = std::make_unique<HeldBackend>();
        backend = made.get();
        backend->inputs = {"pad"};
        layer.emplace(scheduler);
        layer->use_backend(std::move(made));
    }
    FakeScheduler scheduler{true};  // real threads: the layer runs its own
    HeldBackend* backend = nullptr;
    std::optional<MidiLayer> layer;
};

TEST_F(LayerTest, OpensOffTheCallersThreadAndAnswersOnIt) {
    std::optional<std::thread::id> answered_on;
    std::unique_ptr<MidiInputPort> port;
    layer->open_input(
        "pad", true, [](std::span<const std::uint8_t>) {},
        [&](MidiLayer::Opened<MidiInputPort>& opened) {
            answered_on = std::this_thread::get_id();
            port = std::move(opened.port);
        });
    // The call came back while the layer still holds the open.
    EXPECT_NE(backend->wait_until_entered(), std::this_thread::get_id());
    scheduler.run_posted();
    EXPECT_FALSE(answered_on);

    backend->release();
    ASSERT_TRUE(run_posted_until(scheduler, [&] { return answered_on.has_value(); }));
    EXPECT_EQ(*answered_on, std::this_thread::get_id());
    ASSERT_TRUE(port);

    const std::shared_ptr<FakeMidiBackend::Shared> shared = backend->shared;
    layer->close(std::move(port));
    ASSERT_TRUE(run_posted_until(scheduler, [&] {
        std::lock_guard guard(shared->mutex);
        return shared->inputs_open == 0;
    }));
}

TEST_F(LayerTest, AnAnswerAfterTheLayerIsGoneIsDropped) {
    bool answered = false;
    layer->open_input(
        "pad", true, [](std::span<const std::uint8_t>) {}, [&](MidiLayer::Opened<MidiInputPort>&) { answered = true; });
    backend->wait_until_entered();
    const std::shared_ptr<FakeMidiBackend::Shared> shared = backend->shared;
    HeldBackend* held = backend;
    layer.reset();  // gives up on the held open after a short wait
    held->release();
    // The late port is closed by the thread that opened it; nobody is answered.
    ASSERT_TRUE(run_posted_until(scheduler, [&] {
        std::lock_guard guard(shared->mutex);
        return shared->inputs_open == 0 && !shared->on_message;
    }));
    scheduler.run_posted();
    EXPECT_FALSE(answered);
}

TEST(MidiInputGateTest, AShutGateLetsNoMessageThrough) {
    auto gate = std::make_shared<MidiInputGate>();
    int received = 0;
    const MidiBackend::MessageCallback receive =
        MidiInputGate::guarded(gate, [&](std::span<const std::uint8_t>) { ++received; });
    const std::uint8_t note[] = {0x90, 60, 100};
    receive(note);
    gate->shut();
    receive(note);
    EXPECT_EQ(received, 1);
}

}  // namespace
}  // namespace orvane
