#pragma once
// Decides whether light may leave the console, and hands the frames that carry it to the
// frame streamer: the frame it streams (built again whenever anything that goes into it
// changes), live sends after changes, blackout bursts, arm, panic and the grand master,
// with the monitor texts and indicator states the window binds to.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/artnet_sender.h"
#include "core/constants.h"
#include "core/dialogs.h"
#include "core/fixture_model.h"
#include "core/frame_streamer.h"
#include "core/json.h"
#include "core/observable.h"
#include "core/profile_gates.h"
#include "core/rate_meter.h"
#include "core/scheduler.h"
#include "core/signal.h"

namespace orvane {

class OutputEngine {
public:
    OutputEngine(Scheduler& scheduler, Dialogs& dialogs, Observable<std::string>& status, Fixtures& fixtures,
                 ProfileGates& profile);
    OutputEngine(const OutputEngine&) = delete;
    OutputEngine& operator=(const OutputEngine&) = delete;
    ~OutputEngine();

    bool allowed() const { return armed_.get() && !blackout_.get(); }
    // The show state: only the operations below change it.
    const Observable<bool>& armed() const { return armed_; }
    const Observable<bool>& blackout() const { return blackout_; }
    const Observable<int>& grand() const { return grand_; }
    // A panic blacked the rig out and nobody has armed since.
    const Observable<bool>& in_panic() const { return in_panic_; }
    bool running() const { return running_; }
    // The master an arming brings back when the master stands at 0.
    int arm_pending_restore_value() const { return arm_pending_restore_value_; }

    // The 512 slots as they go on the wire: gated fixture values, grand master and size
    // inversion applied; all zeros unless allowed.
    DmxFrame build_values() const;
    void send_once(bool silent = false);
    // A frame at once, silently, when the output is live and running: what every change
    // of a value that goes into the frame asks for.
    void send_live();
    // What a look or a recall asks for: when armed and running, the blackout is lifted and
    // the frame goes out at once. False, with nothing sent, otherwise.
    bool send_now_if_live();
    // Five all-zero frames 25 ms apart, queued to the stream ahead of every later frame;
    // nothing waits for them. Throws ArtNetError at once when the target is no address;
    // a send that fails later ends the burst, is counted, and tells on_failure.
    void blackout_frames(std::function<void(const std::string&)> on_failure = {});
    void start_output();
    void stop_output();
    // While held (at start-up, until the main configuration and its target are in), a
    // connect waits and happens once the hold ends.
    void hold_start(bool held);
    // The frame the stream sends at its deadlines, built again now; while a FrameHold
    // lives, once when the last one ends.
    void republish();

    // A recall (cue, look, link copy, configuration load) writes many channels one
    // fixture at a time. While one of these lives, the frame is neither published nor sent:
    // when the last one ends it goes to the stream once, whole, with one send when any
    // was asked for, so no deadline can carry a recall half applied.
    class FrameHold {
    public:
        explicit FrameHold(OutputEngine& engine);
        ~FrameHold();
        FrameHold(const FrameHold&) = delete;
        FrameHold& operator=(const FrameHold&) = delete;

    private:
        OutputEngine& engine_;
    };
    bool holding_frames() const { return hold_depth_ > 0; }
    // At close, after the last burst: whatever is queued goes out, then the stream ends.
    void close_stream();

    void panic();
    void toggle_arm();
    void _restore_master_after_arm(int value);
    // At close: the master ramp of an arming does not come back.
    void cancel_arm_restore();
    void update_arm();
    // Holds every frame at zero without disarming, or lets the frames go again; arming
    // and disarming set it as well.
    void set_blackout(bool on);
    // A profile was loaded: disarmed and in blackout.
    void disarm_for_new_profile();
    // The operator's master: controllers hear of it and a live output sends it.
    void set_grand(const Json& value);
    // A master a recall or a file brings, limited to 0..255; nobody hears of it and
    // nothing is sent.
    void restore_grand(int value);
    // The master slider's wheel: delta > 0 is the wheel turned away from the user.
    void _master_wheel(int delta, bool shift);

    void refresh_monitor();
    // The master the operator set, or the one an arming ramps to while it ramps.
    int grand_target() const;
    // The interface stopped answering and the stream went dark: disarmed until the
    // operator arms again; the text says when it happened.
    const Observable<std::string>& freeze_note() const { return freeze_note_; }

    // The 250 ms monitor cycle, which also tells the stream the interface is answering;
    // started by App::start, stopped at close.
    void schedule_monitor(double ms);
    void cancel_monitor();

    // Packets per second over the last second, read at each monitor cycle.
    double packet_rate() const;
    std::string last_send_text() const;
    void update_send_indicator();
    void update_output_buttons();

    // The stream owns the socket, the sequence counter and the frame clock.
    FrameStreamer streamer;
    // Its sender, for tests that point the port at a receiver of their own.
    ArtNetSender& sender = streamer.sender;

    // The configuration: the operator's input, which the settings window edits and the
    // main configuration reads and writes. The stream follows every write.
    Observable<bool> live_var{true};
    Observable<std::string> target_ip{"255.255.255.255"};
    // Where the operator types a target: an IPv4 address (surrounding spaces dropped) is
    // set; anything else is refused with the reason, and the target stays.
    std::string set_target_ip(std::string_view text);
    Observable<int> universe{0};
    Observable<int> fps{30};
    // How long an arming raises the master from 0 to where it stood; 0: held at 0 for a
    // moment, then one step.
    Observable<int> arm_ramp_ms{1000};
    // How long the interface may stay silent before the stream goes dark on its own.
    Observable<int> freeze_limit_ms{2000};

    // The stream's figures, read across threads.
    double last_send() const { return streamer.last_send(); }  // wall-clock seconds; 0 = never
    long long packet_count() const { return streamer.packet_count(); }
    long long send_error_count() const { return streamer.send_error_count(); }
    std::string last_send_error() const { return streamer.last_send_error(); }
    double output_last_tick() const { return streamer.output_last_tick(); }  // the stream's ms
    double output_effective_fps() const { return streamer.output_effective_fps(); }
    double output_tick_jitter_ms() const { return streamer.output_tick_jitter_ms(); }

    // What the toolbar and settings window show; the window binds to these.
    const Observable<std::string>& output() const { return output_; }
    const Observable<std::string>& send_indicator() const { return send_indicator_; }
    const Observable<std::string>& send_indicator_style() const { return send_indicator_style_; }
    const Observable<std::string>& connect_style() const { return connect_style_; }
    const Observable<std::string>& disconnect_style() const { return disconnect_style_; }
    const Observable<std::string>& arm_text() const { return arm_text_; }

    // The grand master moved: controllers show the value.
    Signal<int> grand_feedback;
    // A panic happened: whatever lights the rig on its own must stop.
    Signal<> panicked;

private:
    std::string destination() const;
    StreamTarget stream_target() const;
    std::string monitor_text() const;
    // A blackout burst whose failure is recorded rather than thrown; false when its target
    // is no address. on_failure hears of a send that fails later.
    bool send_blackout_burst(std::function<void(const std::string&)> on_failure = {});
    void fail_now(const std::string& error, bool silent);
    void master_feedback(int value);
    // The master from 0 to target, frame by frame, or today's single step when the ramp
    // time is 0.
    void start_ramp(int target);
    void ramp_step();
    double frame_period_ms() const;
    // A ramp cut short by a disarm or a panic: dark now, the target waits for the next arming.
    void drop_ramp();
    void on_freeze();
    // Every value that goes into the frame builds it again when written.
    void watch_frame_inputs();
    void release_hold();

    bool running_ = false;
    bool start_held_ = false;
    bool start_wanted_ = false;
    int hold_depth_ = 0;
    bool held_publish_ = false;
    bool held_send_ = false;
    bool held_send_silent_ = true;
    TimerId arm_restore_after_id_ = 0;
    TimerId monitor_after_id_ = 0;
    int arm_pending_restore_value_ = 0;
    double ramp_started_ms_ = 0.0;
    Observable<std::string> freeze_note_{""};
    Observable<bool> armed_{false};
    Observable<bool> blackout_{true};
    Observable<bool> in_panic_{false};
    Observable<int> grand_{255};
    RateMeter packet_rate_;
    Observable<std::string> output_{"Output idle."};
    Observable<std::string> send_indicator_{"NOT SENDING"};
    Observable<std::string> send_indicator_style_{"SendStopped.TLabel"};
    Observable<std::string> connect_style_{"ConnectReady.TButton"};
    Observable<std::string> disconnect_style_{"DisconnectIdle.TButton"};
    Observable<std::string> arm_text_{"LASER DISARMED\nOutput disabled"};

    Scheduler& scheduler_;
    Dialogs& dialogs_;
    Observable<std::string>& status_;
    Fixtures& fixtures_;
    ProfileGates& profile_;
    std::vector<std::function<void()>> unwatch_;
};

}  // namespace orvane
