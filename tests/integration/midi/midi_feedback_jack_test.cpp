// Controller feedback over real JACK ports: a knob on the simulated controller moves a
// fixture channel on the Art-Net wire (loopback), and what the program sends back to the
// controller (full refreshes, a cue recall's LEDs and knobs) arrives complete.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <thread>

#include "console/wired_app_test.h"
#include "jack_controller.h"
#include "support/peer_skip.h"

namespace orvane {
namespace {

using namespace std::chrono_literals;
using testing::JackController;
using Bytes = std::vector<std::uint8_t>;

class MidiFeedbackJackTest : public testing::WiredAppTest {
protected:
    void SetUp() override {
        if (!controller_.ready()) {
            const char* server = std::getenv("JACK_DEFAULT_SERVER");
            ORVANE_PEER_MISSING(
                "No JACK server for the simulated controller (scripts/test starts one with "
                "scripts/peers/jackd.sh; JACK_DEFAULT_SERVER="
                << (server ? server : "unset") << ")");
        }
    }

    // Real messages arrive in real time: the program's virtual time runs while waiting.
    bool wait_for(const std::function<bool()>& done, std::chrono::milliseconds limit = 10s) {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < until) {
            scheduler.advance_ms(1);
            collect();
            if (done()) return true;
            std::this_thread::sleep_for(1ms);
        }
        return done();
    }
    void collect() {
        for (auto& event : controller_.take_received()) received_.push_back(std::move(event.bytes));
    }
    // The last value the controller holds for each LED (note) and knob (control change).
    std::map<std::pair<int, int>, int> controller_state() const {
        std::map<std::pair<int, int>, int> state;
        for (const Bytes& m : received_) {
            if (m.size() == 3) state[{m[0], m[1]}] = m[2];
        }
        return state;
    }

    void connect_both() {
        app->midi.midi_input_name.set(controller_.out_port());
        app->midi.connect_midi();
        ASSERT_TRUE(app->midi.midi_in_port) << app->status.get();
        app->midi.midi_output_name.set(controller_.in_port());
        app->midi.connect_midi_output();
        ASSERT_TRUE(app->midi.midi_out_port) << (dialogs.shown.empty() ? app->status.get() : dialogs.shown.back().text);
        ASSERT_TRUE(wait_for([&] { return controller_.out_connections() == 1 && controller_.in_connections() == 1; }));
    }

    // 400 knobs on fixture channels and 100 LED buttons: a large controller profile.
    void map_500() {
        const char* keys[] = {"x_pos", "y_pos", "size", "rot_center", "rot_x"};
        int n = 0;
        for (int channel = 0; channel < 4; ++channel) {
            for (int controller = 0; controller < 100; ++controller, ++n) {
                app->midi
                    .midi_mappings["control_change:" + std::to_string(channel) + ":" + std::to_string(controller)] =
                    "fixture:" + std::to_string(n % 4) + ":" + keys[(n / 4) % 5];
            }
        }
        for (int note = 0; note < 100; ++note) {
            const std::string key = "note_on:0:" + std::to_string(note);
            app->midi.midi_mappings[key] = "cue:Look " + std::to_string(note);
            app->midi.midi_button_settings[key] = {{"active", 21}, {"inactive", 1}, {"toggle_mode", "Off"}};
        }
    }

    JackController controller_;
    std::vector<Bytes> received_;
};

TEST_F(MidiFeedbackJackTest, AControllerKnobMovesTheFixtureOnTheWire) {
    app->midi.midi_mappings["control_change:0:7"] = "fixture:0:x_pos";
    connect_both();
    app->output.start_output();
    app->output.toggle_arm();
    scheduler.advance_ms(300);  // past the master ramp-in
    receiver.receive();
    // From the knob's value (127, where it takes over) down to 64.
    ASSERT_TRUE(controller_.send({0xB0, 0x07, 0x3F}));
    ASSERT_TRUE(controller_.send({0xB0, 0x07, 0x20}));
    ASSERT_TRUE(wait_for([&] { return fixture(0).get("x_pos") == 64; }));
    const DmxFrame expected = app->output.build_values();
    const auto frames = receiver.receive(1);
    ASSERT_FALSE(frames.empty());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), frames.back().data.begin()));
    const int slot = fixture(0).start() - 1 + [&] {
        for (std::size_t i = 0; i < fixture(0).vars.size(); ++i) {
            if (fixture(0).vars[i].key == "x_pos") return static_cast<int>(i);
        }
        return -1;
    }();
    EXPECT_EQ(frames.back().data[static_cast<std::size_t>(slot)], 64);
    // The knob's own position comes back to it.
    ASSERT_TRUE(wait_for([&] { return controller_state().count({0xB0, 7}) && controller_state()[{0xB0, 7}] == 0x20; }));
    app->output.stop_output();
}

TEST_F(MidiFeedbackJackTest, FullRefreshesAndACueRecallArriveComplete) {
    map_500();
    app->midi.apc40_alternate_mode.set(false);
    // The recall writes every mapped channel of every fixture, as a full cue does.
    int fired = 0;
    app->midi.target_hooks.fire_cue = [&](const std::string&) {
        ++fired;
        for (FixtureModel& f : app->fixtures) {
            f.apply(Json{{"x_pos", 10 + f.index},
                         {"y_pos", 20 + f.index},
                         {"size", 30 + f.index},
                         {"rot_center", 40 + f.index},
                         {"rot_x", 50 + f.index}});
        }
    };
    connect_both();
    // The refreshes on connecting: every LED and every knob.
    ASSERT_TRUE(wait_for([&] { return controller_state().size() == 500u; })) << controller_state().size();
    scheduler.advance_ms(1000);  // the follow-up refreshes
    ASSERT_TRUE(wait_for([&] { return app->midi.midi_outbox.queued() == 0; }));
    wait_for([] { return false; }, 300ms);
    EXPECT_EQ(controller_state().size(), 500u);
    EXPECT_EQ(app->midi.midi_outbox.failed, 0);

    received_.clear();
    ASSERT_TRUE(controller_.send({0x90, 0x05, 0x7F}));
    ASSERT_TRUE(wait_for([&] { return fired == 1 && controller_state().size() >= 402u; })) << controller_state().size();
    wait_for([] { return false; }, 300ms);
    const auto state = controller_state();
    EXPECT_EQ(state.size(), 402u) << "the pressed LED, the status LED and all 400 knobs";
    EXPECT_EQ(state.at({0x90, 5}), 21);
    EXPECT_EQ(state.at({0x90, 53}), 21);
    for (const auto& [key, target] : app->midi.midi_mappings.items()) {
        const auto cc = midi_cc_from_key(key);
        if (!cc) continue;
        const int want = midi_value_to_7bit(*app->midi.midi_target_current_value(target.get<std::string>()));
        EXPECT_EQ(state.at({0xB0 | cc->channel, cc->controller}), want) << key;
    }
}

}  // namespace
}  // namespace orvane
