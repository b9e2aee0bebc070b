#include "core/output_engine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>

#include "core/guarded.h"
#include "core/text.h"
#include "core/value_functions.h"

namespace orvane {
namespace {

constexpr int BURST_FRAMES = 5;
constexpr double BURST_GAP_MS = 25.0;
constexpr double ARM_RAMP_MS = 250.0;
constexpr double MONITOR_PERIOD_MS = 250.0;
constexpr int MAX_CHANNELS = 32;  // room for the largest profile's footprint

}  // namespace

OutputEngine::OutputEngine(Scheduler& scheduler, Dialogs& dialogs, Observable<std::string>& status, Fixtures& fixtures,
                           ProfileGates& profile)
    : start_time(scheduler.wall_time()),
      scheduler_(scheduler),
      dialogs_(dialogs),
      status_(status),
      fixtures_(fixtures),
      profile_(profile) {}

OutputEngine::~OutputEngine() {
    for (TimerId id : {output_after_id, arm_restore_after_id, monitor_after_id}) {
        if (id) scheduler_.cancel(id);
    }
}

DmxFrame OutputEngine::build_values() const {
    DmxFrame frame{};
    if (!allowed()) return frame;
    const ChannelMap map = profile_.current_map();
    const ChannelEntry* master = find_channel(map, "master");
    const ChannelEntry* size = find_channel(map, "size");
    const double gm = clamp(grand.get());
    std::array<int, MAX_CHANNELS> vals{};
    // In index order, so where footprints overlap the higher fixture wins.
    for (const FixtureModel& fixture : fixtures_) {
        const int base = fixture.start() - 1;
        const auto count = static_cast<int>(fixture.values_by_offset(vals));
        for (const ChannelEntry& entry : fixture.map()) {
            if (entry.offset >= count) continue;
            int& v = vals[static_cast<std::size_t>(entry.offset)];
            v = profile_.effect_output_value(fixture.index, entry.key, v);
        }
        if (master && master->offset < count) {
            int& v = vals[static_cast<std::size_t>(master->offset)];
            v = static_cast<int>(v * gm / 255.0);
        }
        if (size && size->offset < count) {
            int& v = vals[static_cast<std::size_t>(size->offset)];
            v = 255 - v;
        }
        for (int i = 0; i < count; ++i) {
            const int slot = base + i;
            if (slot < 0 || slot >= DMX_SLOTS) continue;  // beyond the universe: dropped
            frame[static_cast<std::size_t>(slot)] = static_cast<std::uint8_t>(clamp(vals[static_cast<std::size_t>(i)]));
        }
    }
    return frame;
}

std::string OutputEngine::destination() const {
    return std::string(trimmed(target_ip.get()));
}

void OutputEngine::record_send_error(const std::string& text) {
    ++send_error_count;
    last_send_error = text;
}

void OutputEngine::send_once(bool silent) {
    std::string error;
    try {
        const DmxFrame frame = build_values();
        sender.send_frame(destination(), universe.get(), frame);
        last_send = scheduler_.wall_time();
        ++packet_count;
        last_send_error.clear();
        if (!silent) {
            const std::string u = std::to_string(universe.get());
            status_.set(allowed() ? "Sent universe " + u + " — LIVE" : "Sent universe " + u + " — BLACKOUT/BLOCKED");
        }
        return;
    } catch (const std::exception& e) {
        error = e.what();
    } catch (...) {
        error = "unknown error";
    }
    record_send_error(error);
    status_.set("Send failed.");
    if (!silent) dialogs_.error("Art-Net send failed", error);
}

void OutputEngine::blackout_frames() {
    const DmxFrame zeros{};
    const std::string ip = destination();
    for (int i = 0; i < BURST_FRAMES; ++i) {
        sender.send_frame(ip, universe.get(), zeros);
        // Lets the window redraw (and nothing else) while the burst holds the loop.
        scheduler_.pause_ms(BURST_GAP_MS);
    }
}

bool OutputEngine::send_blackout_burst() {
    try {
        blackout_frames();
        return true;
    } catch (const std::exception& e) {
        record_send_error(e.what());
    } catch (...) {
        record_send_error("unknown error");
    }
    return false;
}

void OutputEngine::start_output() {
    if (running) return;
    running = true;
    frame_clock_started_ = false;
    output_after_id = scheduler_.after(0, [this] { loop(); });
    update_send_indicator();
    status_.set("Live output loop running.");
}

void OutputEngine::stop_output() {
    running = false;
    if (output_after_id) scheduler_.cancel(output_after_id);
    output_after_id = 0;
    send_blackout_burst();
    update_send_indicator();
    status_.set("Output loop stopped.");
}

// The frame clock runs against a deadline that advances by exactly one period per tick,
// so the delivered rate is the configured one: a delay rounded to whole milliseconds,
// plus the time each tick takes, would let 60 fps drift to about 58.8.
void OutputEngine::loop() {
    output_after_id = 0;
    if (!running) return;
    const int rate = std::clamp(fps.get(), 1, 60);
    const double period = 1000.0 / rate;

    const double now = scheduler_.monotonic_ms();
    if (has_last_tick_) {
        const double interval = std::max(0.5, now - output_last_tick);
        output_effective_fps = std::clamp(1000.0 / interval, 0.0, 120.0);
        output_tick_jitter_ms = std::fabs(interval - period);
    }
    output_last_tick = now;
    has_last_tick_ = true;

    send_once(true);

    // Deadlines count whole periods from one origin, so no rounding error accumulates.
    if (!frame_clock_started_ || period != clock_period_) {
        clock_origin_ = frame_clock_started_ ? clock_origin_ + clock_ticks_ * clock_period_ : now;
        clock_period_ = period;
        clock_ticks_ = 0;
        frame_clock_started_ = true;
    }
    double deadline = clock_origin_ + static_cast<double>(++clock_ticks_) * period;
    const double after_send = scheduler_.monotonic_ms();
    // Behind by a whole period or more (a blocking burst, a busy machine): start a new
    // period from now instead of sending the missed frames in a burst.
    if (deadline <= after_send) {
        clock_origin_ = after_send;
        clock_ticks_ = 1;
        deadline = after_send + period;
    }
    output_after_id = scheduler_.after(deadline - after_send, [this] { loop(); });
}

void OutputEngine::send_live() {
    if (live_var.get() && running) send_once(true);
}

void OutputEngine::master_feedback(int value) {
    grand_feedback.emit(value);
}

void OutputEngine::toggle_arm() {
    if (arm_restore_after_id) scheduler_.cancel(arm_restore_after_id);
    arm_restore_after_id = 0;
    armed.set(!armed.get());
    if (armed.get()) {
        blackout.set(false);
        int target = clamp(grand.get());
        if (target == 0 && arm_pending_restore_value > 0) target = arm_pending_restore_value;
        if (running && target > 0) {
            // The first lit frame carries master 0; the master comes back a moment later.
            arm_pending_restore_value = target;
            grand.set(0);
            master_feedback(0);
            send_once(true);
            arm_restore_after_id = scheduler_.after(ARM_RAMP_MS, [this, target] { _restore_master_after_arm(target); });
            status_.set("ARMED — output allowed (safe master ramp-in).");
        } else {
            status_.set("ARMED — output allowed.");
        }
    } else {
        blackout.set(true);
        const bool sent = send_blackout_burst();
        status_.set(sent ? "DISARMED — blackout sent." : "DISARMED — blackout send failed.");
    }
    update_arm();
    update_send_indicator();
}

void OutputEngine::_restore_master_after_arm(int value) {
    arm_restore_after_id = 0;
    // Disarmed meanwhile: the master stays at 0 and the value waits for the next arming.
    if (!armed.get() || blackout.get()) return;
    const int v = clamp(value);
    grand.set(v);
    if (v > 0) arm_pending_restore_value = v;
    master_feedback(v);
    if (running) send_once(true);
}

void OutputEngine::panic() {
    armed.set(false);
    blackout.set(true);
    for (FixtureModel& fixture : fixtures_) ignoring_failures([&] { fixture.blackout(false); });
    send_blackout_burst();
    update_arm();
    update_send_indicator();
    status_.set("PANIC BLACKOUT — DISARMED.");
}

void OutputEngine::disarm_for_new_profile() {
    blackout.set(true);
    armed.set(false);
    update_arm();
}

void OutputEngine::update_arm() {
    arm_text.set(armed.get() ? "LASER ARMED\nOutput enabled" : "LASER DISARMED\nOutput disabled");
}

void OutputEngine::set_grand(const Json& value) {
    const int v = clamp(value);
    grand.set(v);
    master_feedback(v);
    send_live();
}

void OutputEngine::_master_wheel(int delta, bool shift) {
    if (delta == 0) return;
    int step = std::clamp(profile_.mouse_wheel_step.get(), 1, 20);
    if (shift) step *= 2;
    set_grand(grand.get() + (delta > 0 ? step : -step));
}

void OutputEngine::refresh_monitor() {
    ignoring_failures([&] { update_send_indicator(); });
    // The peak-to-speed step of the sound triggers joins here with the audio work.
    ignoring_failures([&] { output.set(monitor_text()); });
    ignoring_failures([&] { profile_.refresh_info(); });
    schedule_monitor(MONITOR_PERIOD_MS);
}

std::string OutputEngine::monitor_text() const {
    std::string fixtures;
    for (const FixtureModel& fixture : fixtures_) {
        if (!fixtures.empty()) fixtures += " | ";
        const int start = fixture.start();
        fixtures += "F" + std::to_string(fixture.index + 1) + " " + std::to_string(start) + "-" +
                    std::to_string(start + fixture.count() - 1);
        if (fixture.link_enabled.get() && fixture.link_source.get() >= 0) {
            fixtures += "<-F" + std::to_string(fixture.link_source.get() + 1);
        }
    }
    char rate[32];
    std::snprintf(rate, sizeof rate, "%.1f", packet_rate());
    return std::string("Output: ") + (running ? "RUNNING" : "STOPPED") + " | " + (armed.get() ? "ARMED" : "DISARMED") +
           " | Universe " + std::to_string(universe.get()) + " | Target " + target_ip.get() + " | " + fixtures +
           " | Packets/sec avg " + rate + " | Last send " + last_send_text();
}

void OutputEngine::schedule_monitor(double ms) {
    cancel_monitor();
    monitor_after_id = scheduler_.after(ms, [this] {
        monitor_after_id = 0;
        refresh_monitor();
    });
}

void OutputEngine::cancel_monitor() {
    if (monitor_after_id) scheduler_.cancel(monitor_after_id);
    monitor_after_id = 0;
}

double OutputEngine::packet_rate() const {
    return static_cast<double>(packet_count) / std::max(0.001, scheduler_.wall_time() - start_time);
}

std::string OutputEngine::last_send_text() const {
    if (last_send == 0.0) return "never";
    const auto ms = static_cast<long long>((scheduler_.wall_time() - last_send) * 1000.0);
    return std::to_string(std::max(0LL, ms)) + " ms ago";
}

void OutputEngine::update_send_indicator() {
    if (running) {
        const bool live = allowed();
        send_indicator.set(live ? "SENDING LIVE" : "BLACKOUT");
        send_indicator_style.set(live ? "SendLive.TLabel" : "SendBlackout.TLabel");
    } else {
        send_indicator.set("NOT SENDING");
        send_indicator_style.set("SendStopped.TLabel");
    }
    update_output_buttons();
}

void OutputEngine::update_output_buttons() {
    connect_style.set(running ? "ConnectActive.TButton" : "ConnectReady.TButton");
    disconnect_style.set(running ? "DisconnectReady.TButton" : "DisconnectIdle.TButton");
}

}  // namespace orvane
