// Real MIDI end to end: a simulated controller on a JACK server (dummy driver) plays into
// the program's RtMidi input; the pump runs on virtual time, advanced while waiting.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "jack_controller.h"
#include "support/app_fixture.h"
#include "support/peer_skip.h"

namespace orvane {
namespace {

using namespace std::chrono_literals;
using testing::JackController;

// Drives the program's MIDI input and output from a controller that is a separate JACK client.
// Messages go from controller_ through JACK into the program's queue; the pump decodes them when
// virtual time advances, and the monitor hook collects the text in seen_. The pump therefore runs
// only inside wait_for, and a test that skips it leaves messages queued. Tests connect first, then
// send, then wait on a condition before comparing.
class MidiJackTest : public testing::AppTest {
protected:
    void SetUp() override {
        if (!controller_.ready()) {
            const char* server = std::getenv("JACK_DEFAULT_SERVER");
            // The variable may be unset, and streaming a null char pointer is undefined, hence the
            // fallback word.
            ORVANE_PEER_MISSING(
                "No JACK server for the simulated controller (scripts/test starts one with "
                "scripts/peers/jackd.sh; JACK_DEFAULT_SERVER="
                << (server ? server : "unset") << ")");
        }
        // Whatever precedes the first " | " in a monitor line is cut off, so the tests compare
        // only the decoded message.
        app->midi.append_midi_monitor_lines = [this](const std::vector<std::string>& lines) {
            for (const std::string& line : lines) seen_.push_back(line.substr(line.find(" | ") + 3));
        };
    }

    // Real messages arrive in real time: run the pump's virtual time while waiting.
    bool wait_for(const std::function<bool()>& done, std::chrono::milliseconds limit = 5s) {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < until) {
            // One virtual millisecond per pass, and each pass also sleeps at least one real
            // millisecond, so virtual time cannot outrun the limit: 1s allows at most about 1000
            // virtual ms. Tests that promise a reconnection within a second rely on this.
            scheduler.advance_ms(1);
            if (done()) return true;
            std::this_thread::sleep_for(1ms);
        }
        // One last look, for a condition that came true during the final sleep.
        return done();
    }

    void connect_input() {
        app->midi.midi_input_name.set(controller_.out_port());
        app->midi.connect_midi();
        ASSERT_TRUE(app->midi.midi_in_port) << app->status.get();
        // An open port on the program's side is not enough: a message sent before JACK has linked
        // the two ports would reach nobody. Waiting for the controller to see the link makes the
        // first send count.
        ASSERT_TRUE(wait_for([&] { return controller_.out_connections() == 1; }));
    }

    JackController controller_;
    std::vector<std::string> seen_;  // monitor texts
};

// Compares whole strings, for port names as well as for recorded status texts.
bool listed(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

TEST_F(MidiJackTest, ListsTheControllerButNeverTheProgramsOwnPorts) {
    ASSERT_TRUE(app->midi.midi_available());
    // Directions cross: the controller's output is an input for the program, and its input is an
    // output.
    EXPECT_TRUE(listed(app->midi.midi_input_names(), controller_.out_port()));
    EXPECT_TRUE(listed(app->midi.midi_output_names(), controller_.in_port()));
    connect_input();
    app->midi.midi_output_name.set(controller_.in_port());
    app->midi.connect_midi_output();
    ASSERT_TRUE(app->midi.midi_out_port) << app->status.get();
    EXPECT_TRUE(wait_for([&] { return controller_.in_connections() == 1; }));
    // Both of the program's ports exist now; neither is offered.
    for (const auto& names : {app->midi.midi_input_names(), app->midi.midi_output_names()}) {
        for (const std::string& name : names) EXPECT_FALSE(name.starts_with("Orvane Studio")) << name;
    }
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(MidiJackTest, ControllerMessagesArriveDecodedAndInOrder) {
    connect_input();
    // Status bytes 0xB0, 0x90, 0x80 and 0xE0 all carry channel 0 in the low four bits. Pitch bend
    // joins two 7-bit halves, low first: 0x00 + 0x40 * 128 = 8192, the centre, which is reported
    // as pitch 0.
    for (const std::vector<std::uint8_t>& m : std::vector<std::vector<std::uint8_t>>{
             {0xB0, 0x07, 0x7F}, {0x90, 0x20, 0x7F}, {0x80, 0x20, 0x40}, {0xE0, 0x00, 0x40}}) {
        ASSERT_TRUE(controller_.send(m));
    }
    // At least four ends the wait; the exact comparison below then fails on a surplus message too.
    ASSERT_TRUE(wait_for([&] { return seen_.size() >= 4; })) << seen_.size();
    EXPECT_EQ(seen_, (std::vector<std::string>{
                         "control_change channel=0 control=7 value=127", "note_on channel=0 note=32 velocity=127",
                         "note_off channel=0 note=32 velocity=64", "pitchwheel channel=0 pitch=0"}));
    EXPECT_EQ(app->midi.midi_last_button_key.get(), "pitchwheel:0");
    EXPECT_EQ(controller_.take_written().size(), 4u);
}

TEST_F(MidiJackTest, AFloodLosesOnlyWhatItCountsAndTheLastValueWins) {
    connect_input();
    // Stop the pump's clock: everything lands in the queue, which overflows.
    constexpr int SENT = 3000;
    for (int n = 0; n < SENT; ++n) {
        // MIDI data bytes hold 7 bits, so n is split into control and value and each message is
        // unique. The last, n = 2999, gives control 23 (23 * 128 = 2944) and value 55.
        ASSERT_TRUE(controller_.send({0xB0, static_cast<std::uint8_t>(n / 128), static_cast<std::uint8_t>(n % 128)}));
    }
    std::size_t written = 0;
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (written < SENT && std::chrono::steady_clock::now() < until) {
        // Each call hands over only what was written since the previous one, so the sizes are
        // summed.
        written += controller_.take_written().size();
        std::this_thread::sleep_for(2ms);
    }
    ASSERT_EQ(written, static_cast<std::size_t>(SENT)) << "the controller could not write them all";
    // A message that reached the program is either still queued or counted as dropped, so the sum
    // must come to 3000 whatever the split.
    const auto arrived = [&] { return app->midi.midi_queue_length() + app->midi.midi_dropped(); };
    // Written by the controller does not yet mean received by the program, so arrival gets a
    // deadline of its own. Plain sleeps are used because wait_for would run the pump and drain the
    // queue.
    const auto settle = std::chrono::steady_clock::now() + 5s;
    while (arrived() < SENT && std::chrono::steady_clock::now() < settle) std::this_thread::sleep_for(2ms);
    EXPECT_EQ(app->midi.midi_queue_length(), 2048u);
    // 3000 - 2048 = 952.
    EXPECT_EQ(app->midi.midi_dropped(), SENT - 2048);
    ASSERT_TRUE(wait_for([&] { return seen_.size() >= 2048u && app->midi.midi_queue_length() == 0; }));
    EXPECT_EQ(seen_.size(), 2048u);
    EXPECT_EQ(seen_.back(), "control_change channel=0 control=23 value=55") << "the newest message is the last one";
    EXPECT_EQ(app->midi.midi_peak_queue_length, 2048);
}

TEST_F(MidiJackTest, ReconnectsAfterTheControllersClientRestarts) {
    connect_input();
    ASSERT_TRUE(controller_.send({0xB0, 0x01, 0x01}));
    ASSERT_TRUE(wait_for([&] { return seen_.size() == 1; }));
    ASSERT_TRUE(controller_.restart());
    EXPECT_EQ(controller_.out_connections(), 0) << "a restarted client comes back unconnected";
    // No virtual time passes between the restart and connect_input, so the link comes from the
    // explicit connect. The refresh must keep the chosen name although the port went away and
    // returned.
    app->midi.refresh_midi_ports();
    EXPECT_EQ(app->midi.midi_input_name.get(), controller_.out_port());
    connect_input();
    ASSERT_TRUE(controller_.send({0xB0, 0x01, 0x02}));
    ASSERT_TRUE(wait_for([&] { return seen_.size() == 2; }));
    EXPECT_EQ(seen_.back(), "control_change channel=0 control=1 value=2");
}

// A controller unplugged and plugged back in (its client gone and back under the same
// name, which JACK brings back unlinked): both ports are linked again within a second of
// virtual time, the status says what happened, the LEDs are refreshed and a knob arrives.
TEST_F(MidiJackTest, AControllerPluggedBackInIsConnectedAgainWithinASecond) {
    std::vector<std::string> said;
    // Status holds one text at a time, so every change is recorded from before the first
    // connection.
    app->status.watch([&](const std::string& text) { said.push_back(text); });
    connect_input();
    app->midi.midi_output_name.set(controller_.in_port());
    app->midi.connect_midi_output();
    ASSERT_TRUE(app->midi.midi_out_port) << app->status.get();
    ASSERT_TRUE(wait_for([&] { return controller_.in_connections() == 1; }));
    // Discards what connecting sent, so that anything received later can only be newer output.
    controller_.take_received();

    ASSERT_TRUE(controller_.restart());
    ASSERT_TRUE(wait_for([&] { return controller_.out_connections() == 1 && controller_.in_connections() == 1; }, 1s))
        << app->status.get();
    EXPECT_TRUE(listed(said, "MIDI input lost: " + controller_.out_port()));
    EXPECT_TRUE(listed(said, "MIDI output lost: " + controller_.in_port()));
    EXPECT_TRUE(listed(said, "MIDI input back: " + controller_.out_port()));
    EXPECT_TRUE(listed(said, "MIDI output back: " + controller_.in_port()));
    // take_received empties the list on each call, so the condition must be met by the call that
    // first finds something.
    EXPECT_TRUE(wait_for([&] { return !controller_.take_received().empty(); })) << "no LED refresh";

    ASSERT_TRUE(controller_.send({0xB0, 0x01, 0x05}));
    ASSERT_TRUE(
        wait_for([&] { return !seen_.empty() && seen_.back() == "control_change channel=0 control=1 value=5"; }));
}

// A stored port missing at start-up is connected once it appears.
TEST_F(MidiJackTest, AStoredPortPluggedInAfterTheStartIsConnected) {
    // The process id keeps the client name apart from other runs on the same server. JACK names a
    // port as client:port, so the full name is known before the client exists.
    const std::string name = "orvane-late-" + std::to_string(::getpid());
    app->midi.midi_input_name.set(name + ":out");
    app->midi.reconnect_last_ports();
    EXPECT_FALSE(app->midi.midi_in_port);
    // Optional, so that the client appears only after the failed first attempt.
    std::optional<JackController> late;
    late.emplace(name);
    ASSERT_TRUE(late->ready());
    // Nothing here asks for a connection; advancing virtual time alone must bring it.
    ASSERT_TRUE(wait_for([&] { return late->out_connections() == 1; }, 1s)) << app->status.get();
    ASSERT_TRUE(late->send({0x90, 0x24, 0x7F}));
    ASSERT_TRUE(wait_for([&] { return !seen_.empty(); }));
}

}  // namespace
}  // namespace orvane
