// The pump on virtual time: passes, their cadence, the wake, overflow and failures.
#include <gtest/gtest.h>

#include <stdexcept>

#include "midi/midi_rig.h"

namespace orvane {
namespace {

using testing::MidiTest;

// A note that is mapped, so each one reaches the dispatch step and leaves a trace.
class PumpTest : public MidiTest {
protected:
    void SetUp() override {
        midi().midi_mappings["control_change:0:7"] = "grand:master";
        midi().apc40_alternate_mode.set(false);
        connect_input();
        scheduler.advance_ms(1);  // the first pass after connecting
    }
    // Virtual time until the next pass runs.
    double time_to_next_pass() {
        midi().midi_last_batch_size = -1;
        double waited = 0;
        while (midi().midi_last_batch_size == -1 && waited < 100) {
            scheduler.advance_ms(0.25);
            waited += 0.25;
        }
        return waited;
    }
};

TEST_F(PumpTest, ABurstOf3000KeepsTheNewest2048AndDrainsThemInPassesOf256) {
    for (int n = 0; n < 3000; ++n) deliver({0xB0, 0x07, static_cast<std::uint8_t>(n % 128)});
    EXPECT_EQ(midi().midi_queue_length(), 2048u);
    EXPECT_EQ(midi().midi_dropped(), 952);
    // The wake runs the first pass at once; each next one follows 1 ms later.
    scheduler.run_posted();
    std::vector<int> batches = {midi().midi_last_batch_size};
    std::vector<double> gaps;
    for (int i = 0; i < 8; ++i) {
        gaps.push_back(time_to_next_pass());
        batches.push_back(midi().midi_last_batch_size);
    }
    EXPECT_EQ(batches, (std::vector<int>{256, 256, 256, 256, 256, 256, 256, 256, 0}));
    EXPECT_EQ(gaps, std::vector<double>(8, 1.0));
    EXPECT_EQ(midi().midi_peak_queue_length, 2048);
    EXPECT_EQ(midi().midi_dropped_count, 952);
    EXPECT_EQ(midi().midi_queue_length(), 0u);
    // Idle: the next pass is 10 ms away.
    scheduler.advance_ms(9.5);
    EXPECT_EQ(midi().midi_last_batch_size, 0);
}

TEST_F(PumpTest, CadenceIsOneTwoOrTenMillisecondsAfterAFullPartialOrEmptyPass) {
    struct Case {
        int messages;
        int batch;
        double next_pass_after;
    };
    for (const Case& c : {Case{300, 256, 1}, Case{3, 3, 2}, Case{0, 0, 10}}) {
        SCOPED_TRACE(c.messages);
        scheduler.advance_ms(20);
        midi().midi_last_batch_size = -1;
        for (int n = 0; n < c.messages; ++n) deliver({0xB0, 0x07, 1});
        scheduler.run_posted();  // the doorbell: one pass at once (none for no message)
        if (c.messages == 0) time_to_next_pass();
        ASSERT_EQ(midi().midi_last_batch_size, c.batch);
        EXPECT_EQ(time_to_next_pass(), c.next_pass_after);
    }
}

TEST_F(PumpTest, AMessageOnAnIdleQueueIsHandledAtOnceNotAtTheNextPass) {
    scheduler.advance_ms(3);  // mid-way through the idle 10 ms
    deliver({0xB0, 0x07, 0x7F});
    scheduler.run_posted();
    EXPECT_EQ(midi().midi_last_batch_size, 1);
    EXPECT_EQ(midi().midi_last_button_target.get(), "grand:master");
    EXPECT_EQ(time_to_next_pass(), 2.0) << "the chain carries on from this pass";
}

TEST_F(PumpTest, RepeatedConnectsLeaveOnePassChain) {
    for (int i = 0; i < 5; ++i) midi().connect_midi();
    scheduler.advance_ms(50);
    // Passes over 100 idle ms: one chain gives ten.
    int passes = 0;
    for (int i = 0; i < 200; ++i) {
        midi().midi_last_batch_size = -1;
        scheduler.advance_ms(0.5);
        if (midi().midi_last_batch_size == 0) ++passes;
    }
    EXPECT_EQ(passes, 10);
}

TEST_F(PumpTest, AFailingMessageIsReportedAndTheRestAreHandled) {
    midi().midi_mappings["note_on:0:5"] = "cue:broken";
    midi().midi_button_released.connect([](const std::string&, const std::string& key) {
        if (key == "note_on:0:5") throw std::runtime_error("the LED side broke");
    });
    int highlighted = 0;
    std::string last_key;
    midi().highlight_midi_mapping = [&](const std::string& key) {
        ++highlighted;
        last_key = key;
    };
    deliver({0x90, 0x05, 0x00});  // a release of the mapped note: its feedback throws
    deliver({0xB0, 0x07, 0x01});
    deliver({0xB0, 0x07, 0x02});
    scheduler.run_posted();
    EXPECT_EQ(app->status.get(), "MIDI processing error: the LED side broke");
    EXPECT_EQ(midi().midi_last_batch_size, 3);
    EXPECT_EQ(highlighted, 1) << "one highlight per pass";
    EXPECT_EQ(last_key, "control_change:0:7");
}

TEST_F(PumpTest, MonitorLinesComeOncePerPassAndOnlyWhileItIsOpen) {
    std::vector<std::vector<std::string>> appended;
    for (int n = 0; n < 3; ++n) deliver({0xB0, 0x07, static_cast<std::uint8_t>(n)});
    midi().append_midi_monitor_lines = [&](const std::vector<std::string>& lines) { appended.push_back(lines); };
    deliver({0xF8});
    scheduler.run_posted();
    ASSERT_EQ(appended.size(), 1u);
    ASSERT_EQ(appended[0].size(), 4u);
    EXPECT_TRUE(appended[0][0].ends_with(" | control_change channel=0 control=7 value=0")) << appended[0][0];
    EXPECT_EQ(appended[0][3].size(), std::string("HH:MM:SS | clock").size()) << appended[0][3];
    midi().append_midi_monitor_lines = nullptr;  // the monitor closed
    deliver({0xB0, 0x07, 9});
    scheduler.advance_ms(5);
    EXPECT_EQ(appended.size(), 1u);
}

TEST_F(PumpTest, ReconnectingDiscardsWaitingMessagesAndClosingStopsThePump) {
    // Put messages in, then reconnect before any pass runs.
    for (int n = 0; n < 5; ++n) layer->deliver({0xB0, 0x07, 1});
    midi().connect_midi();
    scheduler.advance_ms(1);
    EXPECT_EQ(midi().midi_last_batch_size, 0);
    midi().close_input_port();
    midi().midi_last_batch_size = -1;
    scheduler.advance_ms(50);
    EXPECT_EQ(midi().midi_last_batch_size, -1) << "no pass without an input port";
}

}  // namespace
}  // namespace orvane
