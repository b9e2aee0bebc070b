#pragma once
// Decides whether light may leave the console, and sends the frames that carry it: the
// frame loop, live sends after changes, blackout bursts, arm, panic and the grand master,
// with the monitor texts and indicator states the window binds to.
#include <array>
#include <cstdint>
#include <string>

#include "core/artnet_sender.h"
#include "core/constants.h"
#include "core/dialogs.h"
#include "core/fixture_model.h"
#include "core/json.h"
#include "core/observable.h"
#include "core/profile_gates.h"
#include "core/scheduler.h"
#include "core/signal.h"

namespace orvane {

using DmxFrame = std::array<std::uint8_t, DMX_SLOTS>;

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
    // Five all-zero frames 25 ms apart; blocks about 125 ms and throws ArtNetError when a
    // frame cannot be sent.
    void blackout_frames();
    void start_output();
    void stop_output();
    // One frame-loop tick; re-arms itself while running.
    void loop();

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

    ArtNetSender sender;
    bool running = false;
    TimerId output_after_id = 0;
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
    double last_send = 0.0;  // wall-clock seconds; 0 = never
    long long packet_count = 0;
    double start_time = 0.0;
    long long send_error_count = 0;
    std::string last_send_error;
    double output_last_tick = 0.0;  // monotonic ms of the previous tick
    double output_effective_fps = 0.0;
    double output_tick_jitter_ms = 0.0;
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
    std::string monitor_text() const;
    // A blackout burst whose failure is recorded rather than thrown; true when it went out.
    bool send_blackout_burst();
    void record_send_error(const std::string& text);
    void master_feedback(int value);

    Scheduler& scheduler_;
    Dialogs& dialogs_;
    Observable<std::string>& status_;
    Fixtures& fixtures_;
    ProfileGates& profile_;
    bool has_last_tick_ = false;
    // The frame clock: tick n of the current run is due at origin + n * period.
    bool frame_clock_started_ = false;
    double clock_origin_ = 0.0;
    double clock_period_ = 0.0;
    long long clock_ticks_ = 0;
};

}  // namespace orvane
