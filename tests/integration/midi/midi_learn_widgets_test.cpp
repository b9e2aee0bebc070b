// Learning on the real main window: arm a fixture page slider with a right click, turn a
// knob on the simulated JACK controller, and the mapping exists.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "jack_controller.h"
#include "support/artnet_receiver.h"
#include "support/peer_skip.h"
#include "ui/live/live_pages.h"
#include "ui/live/operator_fixture.h"
#include "ui/shell/main_window.h"
#include "ui/ui_test_support.h"
#include "ui/widgets/channel_scale.h"
#include "ui/widgets/mini_slider.h"

namespace orvane {
namespace {

using namespace std::chrono_literals;
using testing::JackController;

// Runs MIDI learn through the real main window: a right click on a slider's scale arms it, a
// control change from the JACK controller completes the mapping, and later turns move the slider
// and the Art-Net output. Two clocks must move while waiting, the scheduler's virtual one for the
// MIDI pump and Qt's event loop for the widgets. SetUp connects only the MIDI input, so output
// tests start the sender themselves.
class MidiLearnWidgetsTest : public testing::UiTest {
protected:
    void SetUp() override {
        if (!controller_.ready()) ORVANE_PEER_MISSING("No JACK server for the simulated controller");
        window_ = std::make_unique<MainWindow>(*app);
        window_->show();
        for (QWidget* w : window_->findChild<LivePages*>()->operator_views[0]->controls_for("x_pos")) {
            // Other kinds of control can be registered for the same channel; the cast picks out
            // the slider.
            if (auto* s = qobject_cast<MiniSlider*>(w)) x_ = s;
        }
        ASSERT_NE(x_, nullptr);
        app->midi.midi_input_name.set(controller_.out_port());
        app->midi.connect_midi();
        ASSERT_TRUE(app->midi.midi_in_port) << app->status.get();
    }
    void TearDown() override {
        // The window was built on a reference to app, so it goes before app is closed.
        window_.reset();
        app->close();
    }

    bool wait_for(const std::function<bool()>& done) {
        const auto until = std::chrono::steady_clock::now() + 5s;
        while (std::chrono::steady_clock::now() < until) {
            scheduler.advance_ms(1);
            QApplication::processEvents();
            if (done()) return true;
            std::this_thread::sleep_for(1ms);
        }
        return done();
    }

    void arm_by_right_click() {
        QTest::mouseClick(x_->scale(), Qt::RightButton, {}, x_->scale()->rect().center());
        // The target counts fixtures from 0, while the status text counts them from 1.
        ASSERT_EQ(app->midi.midi_learn_target, "fixture:0:x_pos");
        EXPECT_EQ(app->status.get(), "MIDI learn armed for Fixture 1 X Position. Move a MIDI control.");
    }

    JackController controller_;
    std::unique_ptr<MainWindow> window_;
    MiniSlider* x_ = nullptr;
};

TEST_F(MidiLearnWidgetsTest, ArmingASliderAndTurningAKnobLearnsTheMapping) {
    arm_by_right_click();
    const int before = x_->value();
    // 0xB2 is a control change on channel 2 and 0x30 is control 48, hence the key
    // control_change:2:48. The value 0x40 is no part of the key, so any position of the same knob
    // matches.
    ASSERT_TRUE(controller_.send({0xB2, 0x30, 0x40}));
    // The target is cleared once the learn is complete, which makes it the signal to wait for.
    ASSERT_TRUE(wait_for([&] { return app->midi.midi_learn_target.empty(); })) << app->status.get();
    EXPECT_EQ(app->midi.midi_mappings["control_change:2:48"], "fixture:0:x_pos");
    // The learn opens the mapping editor on it and saves the profile at once.
    EXPECT_EQ(app->status.get(), "Saved MIDI config: midi_config_default.json");
    EXPECT_NE(window_->popouts().find("midi_config"), nullptr);
    EXPECT_EQ(app->midi.map_key.get(), "control_change:2:48");
    EXPECT_EQ(x_->value(), before) << "the learning turn itself moves nothing";
}

TEST_F(MidiLearnWidgetsTest, TheNextTurnMovesTheSliderAndTheWire) {
    testing::ArtNetReceiver receiver;
    // The port is redirected to the test's receiver before output starts.
    app->output.sender.port = receiver.port();
    app->output.start_output();
    app->output.toggle_arm();
    arm_by_right_click();
    ASSERT_TRUE(controller_.send({0xB2, 0x30, 0x40}));
    ASSERT_TRUE(wait_for([&] { return app->midi.midi_learn_target.empty(); }));
    // Takes the frames sent so far, and their content is ignored; the check below looks for the
    // later turn.
    receiver.receive();
    // The turn passes the slider's value (127) on its way up, which takes it over.
    ASSERT_TRUE(controller_.send({0xB2, 0x30, 0x41}));
    ASSERT_TRUE(controller_.send({0xB2, 0x30, 0x7F}));
    // The top MIDI value, 127, must reach the top of the slider's range, 255.
    ASSERT_TRUE(wait_for([&] { return x_->value() == 255; })) << x_->value();
    // start() counts from 1 and the frame data from 0: a fixture starting at 1 has this channel at
    // index 11.
    const int slot = app->fixtures[0].start() - 1 + 11;  // x_pos is offset 11 in 16CH
    bool on_wire = false;
    // One matching frame is enough, since frames from before the slider reached 255 may still be
    // among them.
    for (const auto& frame : receiver.receive(1))
        on_wire = on_wire || frame.data.at(static_cast<std::size_t>(slot)) == 255;
    EXPECT_TRUE(on_wire);
}

}  // namespace
}  // namespace orvane
