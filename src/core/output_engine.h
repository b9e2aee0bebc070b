#pragma once
// Decides whether light may leave the console, and sends the frames that carry it.
#include <string>

#include "core/observable.h"
#include "core/scheduler.h"

namespace orvane {

class App;

class OutputEngine {
public:
    explicit OutputEngine(App& app);

    void send_once(bool silent = false);
    void start_output();
    void stop_output();
    void blackout_frames();
    void toggle_arm();
    void panic();
    void refresh_monitor();

    bool running = false;
    TimerId output_after_id = 0;
    TimerId arm_restore_after_id = 0;
    int arm_pending_restore_value = 0;
    Observable<bool> armed{false};
    Observable<bool> blackout{true};
    Observable<int> grand{255};
    Observable<bool> live_var{true};
    Observable<std::string> target_ip{"255.255.255.255"};
    Observable<int> universe{0};
    Observable<int> fps{30};
    double last_send = 0.0;
    long long packet_count = 0;
    double start_time = 0.0;
    long long send_error_count = 0;
    std::string last_send_error;
    double output_last_tick = 0.0;
    double output_effective_fps = 0.0;
    double output_tick_jitter_ms = 0.0;
    Observable<std::string> output{"Output idle."};
    Observable<std::string> send_indicator{"NOT SENDING"};

private:
    App& app_;
};

}  // namespace orvane
