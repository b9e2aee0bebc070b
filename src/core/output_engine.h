#pragma once
// Decides whether light may leave the console, and hands the frames that carry it to the
// frame streamer: the frame it streams (built again whenever anything that goes into it
// changes), live sends after changes, blackout bursts, arm, panic and the grand master,
// with the monitor texts and indicator states the window binds to.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/artnet_sender.h"
#include "core/constants.h"
#include "core/dialogs.h"
#include "core/fixture_model.h"
#include "core/frame_streamer.h"
#include "core/json.h"
#include "core/observable.h"
#include "core/profile_gates.h"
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

    bool allowed() const { return armed.get() && !blackout.get(); }
    // The 512 slots as they go on the wire: gated fixture values, grand master and size
    // inversion applied; all zeros unless allowed.
    DmxFrame build_values() const;
    void send_once(bool silent = false);
    // A frame at once, silently, when the output is live and running: what every change
    // of a value that goes into the frame asks for.
    void send_live();
    // Five all-zero frames 25 ms apart, queued to the stream ahead of every later frame;
    // nothing waits for them. Throws ArtNetError at once when the target is no address;
    // a send that fails later ends the burst, is counted, and tells on_failure.
    void blackout_frames(std::function<void(const std::string&)> on_failure = {});
    void start_output();
    void stop_output();
    // The frame the stream sends at its deadlines, built again now.
    void republish();
    // At close, after the last burst: whatever is queued goes out, then the stream ends.
    void close_stream();

    void panic();
    void toggle_arm();
    void _restore_master_after_arm(int value);
    void update_arm();
    // A profile was loaded: disarmed and in blackout.
    void disarm_for_new_profile();
    void set_grand(const Json& value);
    // The master slider's wheel: delta > 0 is the wheel turned away from the user.
    void _master_wheel(int delta, bool shift);

    void refresh_monitor();
    // The 250 ms monitor cycle; started by App::start, stopped at close.
    void schedule_monitor(double ms);
    void cancel_monitor();

    double packet_rate() const;
    std::string last_send_text() const;
    void update_send_indicator();
    void update_output_buttons();

    // The stream owns the socket, the sequence counter and the frame clock.
    FrameStreamer streamer;
    // Its sender, for tests that point the port at a receiver of their own.
    ArtNetSender& sender = streamer.sender;
    bool running = false;
    TimerId arm_restore_after_id = 0;
    TimerId monitor_after_id = 0;
    int arm_pending_restore_value = 0;
    Observable<bool> armed{false};
    Observable<bool> blackout{true};
    Observable<int> grand{255};
    Observable<bool> live_var{true};
    Observable<std::string> target_ip{"255.255.255.255"};
    Observable<int> universe{0};
    Observable<int> fps{30};
    double start_time = 0.0;
    // The stream's figures, read across threads.
    double last_send() const { return streamer.last_send(); }  // wall-clock seconds; 0 = never
    long long packet_count() const { return streamer.packet_count(); }
    long long send_error_count() const { return streamer.send_error_count(); }
    std::string last_send_error() const { return streamer.last_send_error(); }
    double output_last_tick() const { return streamer.output_last_tick(); }  // the stream's ms
    double output_effective_fps() const { return streamer.output_effective_fps(); }
    double output_tick_jitter_ms() const { return streamer.output_tick_jitter_ms(); }
    Observable<std::string> output{"Output idle."};

    // What the toolbar and settings window show; the window binds to these.
    Observable<std::string> send_indicator{"NOT SENDING"};
    Observable<std::string> send_indicator_style{"SendStopped.TLabel"};
    Observable<std::string> connect_style{"ConnectReady.TButton"};
    Observable<std::string> disconnect_style{"DisconnectIdle.TButton"};
    Observable<std::string> arm_text{"LASER DISARMED\nOutput disabled"};

    // The grand master moved: controllers show the value.
    Signal<int> grand_feedback;

private:
    std::string destination() const;
    StreamTarget stream_target() const;
    std::string monitor_text() const;
    // A blackout burst whose failure is recorded rather than thrown; false when its target
    // is no address. on_failure hears of a send that fails later.
    bool send_blackout_burst(std::function<void(const std::string&)> on_failure = {});
    void fail_now(const std::string& error, bool silent);
    void master_feedback(int value);
    // Every value that goes into the frame builds it again when written.
    void watch_frame_inputs();

    Scheduler& scheduler_;
    Dialogs& dialogs_;
    Observable<std::string>& status_;
    Fixtures& fixtures_;
    ProfileGates& profile_;
    std::vector<std::function<void()>> unwatch_;
};

}  // namespace orvane
