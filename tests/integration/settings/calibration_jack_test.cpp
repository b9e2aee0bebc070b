// The Settings window's "Auto Calibrate (2s)" listening to a real tone: a JACK client of
// the test's own plays a full-scale 1 kHz sine into the program's PortAudio input.
#include <gtest/gtest.h>
#include <jack/jack.h>
#include <unistd.h>

#include <QDoubleSpinBox>
#include <QPushButton>
#include <atomic>
#include <chrono>
#include <cmath>
#include <numbers>
#include <thread>

#include "console/app.h"
#include "support/peer_skip.h"
#include "ui/host/popouts.h"
#include "ui/settings/settings_sound_page.h"
#include "ui/settings/settings_window.h"
#include "ui/shell/main_window.h"
#include "ui/ui_test_support.h"

namespace orvane {
namespace {

using namespace std::chrono_literals;

// Plays a steady 1 kHz sine from a JACK client, which the test selects as the program's audio
// input to check what calibration derives from it. Sound runs in real time on JACK's thread, while
// the settings window and the calibration run on virtual time that the test advances. The order
// matters: choose the input, open the settings so that the meter opens the stream, wait for the
// link and a settled level, and only then calibrate.
class Tone {
public:
    Tone() : name_("orvane-cal-tone-" + std::to_string(getpid())) {
        jack_status_t status{};
        // JackNoStartServer makes the open fail when no server runs, instead of launching one.
        client_ = jack_client_open(name_.c_str(), JackNoStartServer, &status);
        if (!client_) return;
        port_ = jack_port_register(client_, "out", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
        // Read before activation, because process divides by it as soon as JACK starts calling.
        // The callback likewise has to be set before jack_activate.
        rate_ = jack_get_sample_rate(client_);
        jack_set_process_callback(client_, &Tone::process, this);
        if (!port_ || jack_activate(client_) != 0) {
            // Closing and clearing here leaves ready() false and gives the destructor nothing to
            // close twice.
            jack_client_close(client_);
            client_ = nullptr;
        }
    }
    ~Tone() {
        if (client_) jack_client_close(client_);
    }
    bool ready() const { return client_ != nullptr; }
    const std::string& name() const { return name_; }
    // Needs ready() to be true, since without a client there is no port to ask about.
    int connections() const { return jack_port_connected(port_); }

private:
    // JACK calls this on its own thread for every cycle, so it only computes and neither locks nor
    // allocates. At 44100 Hz the step is about 0.1425 radians, or 44.1 samples per wave.
    static int process(jack_nframes_t frames, void* self_ptr) {
        auto* self = static_cast<Tone*>(self_ptr);
        auto* out = static_cast<float*>(jack_port_get_buffer(self->port_, frames));
        const double step = 2.0 * std::numbers::pi * 1000.0 / self->rate_;
        for (jack_nframes_t i = 0; i < frames; ++i) {
            out[i] = static_cast<float>(std::sin(self->phase_));
            // The phase carries over between buffers, so the tone has no jump at their edges;
            // wrapping it at one turn keeps it small and precise.
            self->phase_ = std::fmod(self->phase_ + step, 2.0 * std::numbers::pi);
        }
        return 0;
    }
    std::string name_;
    jack_client_t* client_ = nullptr;
    jack_port_t* port_ = nullptr;
    jack_nframes_t rate_ = 44100;
    double phase_ = 0.0;
};

// Waits in real time only: the scheduler stands still, so no virtual timer fires here.
bool wait_for(const std::function<bool()>& done, std::chrono::milliseconds limit = 5s) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
        if (done()) return true;
        std::this_thread::sleep_for(2ms);
    }
    return done();
}

class CalibrationJackTest : public testing::UiTest {
protected:
    void SetUp() override {
        if (!tone_.ready()) ORVANE_PEER_MISSING("No JACK server (scripts/test starts one with scripts/peers/jackd.sh)");
    }
    // Declared before the window, so the tone is already a JACK client when the devices are listed
    // and outlives the window at the end.
    Tone tone_;
    MainWindow window{*app};
};

TEST_F(CalibrationJackTest, SetsGainAndAThreeDecimalThresholdFromTheTone) {
    for (const std::string& name : app->audio.audio_input_device_names()) {
        if (name.ends_with(": " + tone_.name())) app->audio.preview_playlist_audio_input.set(name);
    }
    // The loop above sets nothing when no device matches, and this catches that case.
    ASSERT_NE(app->audio.preview_playlist_audio_input.get().find(tone_.name()), std::string::npos);
    window.commands().run(Command::open_settings);
    auto* settings = window.popouts().find("settings")->findChild<SettingsWindow*>();
    ASSERT_NE(settings, nullptr);
    ASSERT_TRUE(app->audio.audio_stream_open()) << "the meter opens the input";
    ASSERT_TRUE(wait_for([&] { return tone_.connections() > 0; }));
    // The tone's level settles at 0.7135 with the default gains.
    ASSERT_TRUE(wait_for([&] { return std::abs(app->audio.read_audio_peak_latest() - 0.7135) < 0.002; }));

    // Stays at -1 if the calibration never reports.
    double calibrated = -1;
    app->audio.calibrated_threshold.connect([&calibrated](double threshold) { calibrated = threshold; });
    QTest::mouseClick(settings->sound_page->calibrate_button, Qt::LeftButton);
    EXPECT_FALSE(settings->sound_page->calibrate_button->isEnabled());
    // Virtual time for the window and the calibration; the steady tone stays in real time.
    for (int step = 0; step < 44 && !settings->sound_page->calibrate_button->isEnabled(); ++step)
        scheduler.advance_ms(50);
    // The loop advances at most 44 * 50 = 2200 ms, the two seconds of the calibration and a little
    // more. The button coming back on is the sign that it ended.
    EXPECT_TRUE(settings->sound_page->calibrate_button->isEnabled());
    EXPECT_EQ(settings->sound_page->calibrate_button->text(), "Auto Calibrate (2s)");
    // p75 x 1.15 of a steady level near 0.7135, to three decimals; the window keeps it
    // exactly as calibrated though its box shows two.
    EXPECT_NEAR(calibrated, 0.82, 0.005);
    // Compared exactly, and 0.7135 * 1.15 is about 0.8205: a value rounded to the two decimals of
    // the box could differ in the third.
    EXPECT_EQ(app->playlist.preview_playlist_peak_threshold.get(), calibrated);
    EXPECT_NEAR(app->audio.preview_playlist_audio_gain.get(), 1.19, 0.01);
    // Gives the window another virtual second in which a refresh could push its rounded number
    // back.
    scheduler.advance_ms(1000);
    EXPECT_EQ(app->playlist.preview_playlist_peak_threshold.get(), calibrated) << "the window wrote it back";
    app->audio.stop_audio_peak_monitor();
}

}  // namespace
}  // namespace orvane
