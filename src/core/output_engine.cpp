/*
 * Turns the state of the fixtures, profile, master and arming into DMX frames and hands them to
 * the streamer. Writes to the watched inputs lead to republish, which builds a whole frame anew;
 * send_once also asks for an immediate send and reports how it went. A FrameHold gathers the lit
 * frames of a bulk change into one, while dark frames pass straight through. Arming, panic and
 * freezing work by writing armed_, blackout_ and grand_, whose watchers carry the change to the
 * stream. Ramp and monitor run on scheduler timers, so an id other than 0 means that one is
 * pending.
 */
#include "core/output_engine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <utility>

#include "core/guarded.h"
#include "core/ipv4.h"
#include "core/text.h"
#include "core/value_functions.h"

namespace orvane {
namespace {

constexpr int BURST_FRAMES = 5;
constexpr double BURST_GAP_MS = 25.0;
// The wait before the master returns in one step, used only when arm_ramp_ms is 0 or less.
constexpr double ARM_RAMP_MS = 250.0;
// Also the pace of the stream's heartbeat, which refresh_monitor gives once a cycle.
constexpr double MONITOR_PERIOD_MS = 250.0;
constexpr int MAX_CHANNELS = 32;  // room for the largest profile's footprint

}  // namespace

OutputEngine::OutputEngine(Scheduler& scheduler, Dialogs& dialogs, Observable<std::string>& status, Fixtures& fixtures,
                           ProfileGates& profile)
    : streamer(scheduler),
      scheduler_(scheduler),
      dialogs_(dialogs),
      status_(status),
      fixtures_(fixtures),
      profile_(profile) {
    streamer.loop_failed = [this](const std::string&) { status_.set("Send failed."); };
    // Watchers hear only later writes, so the present target, rate and freeze limit are handed
    // over by hand.
    streamer.set_target(stream_target());
    streamer.set_rate(fps.get());
    target_ip.watch([this](const std::string&) { streamer.set_target(stream_target()); });
    universe.watch([this](const int&) { streamer.set_target(stream_target()); });
    fps.watch([this](const int& rate) { streamer.set_rate(rate); });
    streamer.froze = [this] { on_freeze(); };
    streamer.set_freeze_limit_ms(freeze_limit_ms.get());
    freeze_limit_ms.watch([this](const int& ms) { streamer.set_freeze_limit_ms(ms); });
    watch_frame_inputs();
    republish();
}

OutputEngine::~OutputEngine() {
    // These timers capture this, as do the watchers below, whose signals partly belong to the
    // profile and the fixtures and may live on.
    for (TimerId id : {arm_restore_after_id_, monitor_after_id_}) {
        if (id) scheduler_.cancel(id);
    }
    for (const auto& unwatch : unwatch_) unwatch();
}

// Covers the inputs of build_values. One that is missing here reaches the stream only with the
// next monitor cycle, up to 250 ms late.
void OutputEngine::watch_frame_inputs() {
    const auto rebuild = [this](const auto&) { republish(); };
    const auto follow = [&](auto& observable) {
        const auto id = observable.watch(rebuild);
        // Keeps a reference to the observable, which therefore has to be alive still when the
        // engine is destroyed.
        unwatch_.push_back([&observable, id] { observable.unwatch(id); });
    };
    const auto hear = [&](auto& signal) {
        const auto id = signal.connect([this](const auto&...) { republish(); });
        unwatch_.push_back([&signal, id] { signal.disconnect(id); });
    };
    follow(armed_);
    follow(blackout_);
    follow(grand_);
    follow(profile_.mode_var);
    follow(profile_.aperture_fx_unlocked);
    follow(profile_.scale_speed_zone_enabled);
    for (auto& start : profile_.start_vars) follow(*start);
    hear(profile_.switch_written);
    hear(profile_.mode_loaded);
    for (FixtureModel& fixture : fixtures_) {
        // Every write of a channel value ends in this signal, bulk writes included.
        hear(fixture.channel_changed);
        follow(fixture.enabled);
        follow(fixture.ilda_calibration_enabled);
        follow(fixture.ilda_x_offset);
        follow(fixture.ilda_y_offset);
    }
}

void OutputEngine::republish() {
    // A dark frame is never half a recall: panic and disarm reach the stream at once.
    if (hold_depth_ > 0 && allowed()) {
        // However many writes arrive during a hold, they leave one mark and cost one frame at its
        // end.
        held_publish_ = true;
        return;
    }
    streamer.publish(build_values());
}

// Holds nest by counting: with two open, ending the inner one leaves the depth at 1 and sends
// nothing. The engine must outlive its holds.
OutputEngine::FrameHold::FrameHold(OutputEngine& engine) : engine_(engine) {
    ++engine_.hold_depth_;
}

OutputEngine::FrameHold::~FrameHold() {
    engine_.release_hold();
}

void OutputEngine::release_hold() {
    if (--hold_depth_ > 0) return;
    // The marks are cleared before anything is sent, so a failing send leaves none for the next
    // hold. Silent goes back to true, the neutral start for the "and" in send_once.
    const bool publish = std::exchange(held_publish_, false);
    const bool send = std::exchange(held_send_, false);
    const bool silent = std::exchange(held_send_silent_, true);
    // A destructor must not throw: a send that cannot start is told like any other.
    try {
        // A send publishes its frame as well, so it covers a held publish.
        if (send) {
            send_once(silent);
        } else if (publish) {
            republish();
        }
    } catch (const std::exception& e) {
        streamer.note_failure(e.what());
        status_.set("Send failed.");
    }
}

DmxFrame OutputEngine::build_values() const {
    DmxFrame frame{};
    // Output that is not allowed is a frame of zeros, whatever the fixtures hold.
    if (!allowed()) return frame;
    const ChannelMap map = profile_.current_map();
    const ChannelEntry* master = find_channel(map, "master");
    const ChannelEntry* size = find_channel(map, "size");
    const double gm = clamp(grand_.get());
    // Shared by all fixtures in the loop. Values left over from a longer fixture do no harm, as
    // every use below stays under the present fixture's count.
    std::array<int, MAX_CHANNELS> vals{};
    // In index order, so where footprints overlap the higher fixture wins.
    for (const FixtureModel& fixture : fixtures_) {
        // Start addresses count from 1 and slots from 0: start 1 writes slot 0.
        const int base = fixture.start() - 1;
        const auto count = static_cast<int>(fixture.values_by_offset(vals));
        for (const ChannelEntry& entry : fixture.map()) {
            if (entry.offset >= count) continue;
            int& v = vals[static_cast<std::size_t>(entry.offset)];
            v = profile_.effect_output_value(fixture.index, entry.key, v);
        }
        if (master && master->offset < count) {
            int& v = vals[static_cast<std::size_t>(master->offset)];
            // Scaled after the effects and rounded down: 200 with the master at 128 gives 100.
            v = static_cast<int>(v * gm / 255.0);
        }
        if (size && size->offset < count) {
            int& v = vals[static_cast<std::size_t>(size->offset)];
            // The size channel goes out reversed: 55 is sent as 200, and 0 as 255.
            v = 255 - v;
        }
        for (int i = 0; i < count; ++i) {
            const int slot = base + i;
            // A fixture of 5 channels starting at 510 fills slots 509 to 511 and loses its last
            // two.
            if (slot < 0 || slot >= DMX_SLOTS) continue;  // beyond the universe: dropped
            frame[static_cast<std::size_t>(slot)] = static_cast<std::uint8_t>(clamp(vals[static_cast<std::size_t>(i)]));
        }
    }
    return frame;
}

// Returns the reason for a refusal, or an empty string once set. A refused address leaves the
// present target in place; an accepted one reaches the streamer through the watcher.
std::string OutputEngine::set_target_ip(std::string_view text) {
    const std::string address(trimmed(text));
    std::string problem = target_ip_problem(address);
    if (problem.empty()) target_ip.set(address);
    return problem;
}

std::string OutputEngine::destination() const {
    return std::string(trimmed(target_ip.get()));
}

StreamTarget OutputEngine::stream_target() const {
    return StreamTarget{destination(), universe.get()};
}

// Silent spares the operator only the dialog; the failure is still noted and shown in the status.
void OutputEngine::fail_now(const std::string& error, bool silent) {
    streamer.note_failure(error);
    status_.set("Send failed.");
    if (!silent) dialogs_.error("Art-Net send failed", error);
}

void OutputEngine::send_once(bool silent) {
    if (hold_depth_ > 0 && allowed()) {
        held_send_ = true;
        // One request that is not silent makes the whole gathered send report openly.
        held_send_silent_ = held_send_silent_ && silent;
        return;
    }
    const DmxFrame frame = build_values();
    // Published before the target is checked, so the stream's frame is up to date even when this
    // send is refused.
    streamer.publish(frame);
    StreamTarget target = stream_target();
    // A target that is no address fails here and now; a failure of the send itself is
    // told when the stream reports it.
    try {
        ArtNetSender::check_target(target.ip);
    } catch (const std::exception& e) {
        fail_now(e.what(), silent);
        return;
    }
    const std::string u = std::to_string(target.universe);
    // Worded now, because arming may have changed by the time the stream reports.
    std::string sent = allowed() ? "Sent universe " + u + " — LIVE" : "Sent universe " + u + " — BLACKOUT/BLOCKED";
    streamer.send(
        frame, std::move(target),
        [this, silent, sent = std::move(sent)](const std::string& error) {
            if (error.empty()) {
                if (!silent) status_.set(sent);
                return;
            }
            status_.set("Send failed.");
            if (!silent) dialogs_.error("Art-Net send failed", error);
        },
        !silent);
}

// Throws on a bad target before anything is queued; later failures arrive through on_failure.
void OutputEngine::blackout_frames(std::function<void(const std::string&)> on_failure) {
    StreamTarget target = stream_target();
    ArtNetSender::check_target(target.ip);
    streamer.burst(std::move(target), BURST_FRAMES, BURST_GAP_MS,
                   [on_failure = std::move(on_failure)](const std::string& error) {
                       if (!error.empty() && on_failure) on_failure(error);
                   });
}

// True means the burst was queued, not that it went out. A bad target gives false instead of an
// exception, so panic and stop carry on past it.
bool OutputEngine::send_blackout_burst(std::function<void(const std::string&)> on_failure) {
    try {
        blackout_frames(std::move(on_failure));
        return true;
    } catch (const std::exception& e) {
        streamer.note_failure(e.what());
    } catch (...) {
        streamer.note_failure("unknown error");
    }
    return false;
}

void OutputEngine::close_stream() {
    streamer.finish();
}

void OutputEngine::start_output() {
    if (running_) return;
    // A start asked for too early is remembered, and hold_start carries it out.
    if (start_held_) {
        start_wanted_ = true;
        status_.set("Connecting once the main config is read.");
        return;
    }
    running_ = true;
    streamer.start();
    update_send_indicator();
    status_.set("Live output loop running.");
}

void OutputEngine::hold_start(bool held) {
    // Written first, so that the start_output below is not held back again.
    start_held_ = held;
    if (held || !start_wanted_) return;
    start_wanted_ = false;
    start_output();
}

void OutputEngine::stop_output() {
    // Also drops a start still waiting on hold_start, which would otherwise connect after the
    // operator had stopped.
    start_wanted_ = false;
    running_ = false;
    // The loop is stopped before the dark burst is asked for, so that the zero frames come last.
    // The burst goes out even if the loop was not running.
    streamer.stop();
    send_blackout_burst();
    update_send_indicator();
    status_.set("Output loop stopped.");
}

void OutputEngine::send_live() {
    if (live_var.get() && running_) send_once(true);
}

// Lifts a blackout but never arms: disarmed or stopped, it changes nothing and returns false.
// Unlike send_live it does not ask for live_var.
bool OutputEngine::send_now_if_live() {
    if (!armed_.get() || !running_) return false;
    if (blackout_.get()) set_blackout(false);
    send_once(true);
    return true;
}

void OutputEngine::set_blackout(bool on) {
    blackout_.set(on);
    update_send_indicator();
}

void OutputEngine::master_feedback(int value) {
    grand_feedback.emit(value);
}

void OutputEngine::toggle_arm() {
    // Has to come before cancel_arm_restore, since a pending timer is how drop_ramp knows that a
    // ramp is under way.
    if (armed_.get()) drop_ramp();
    cancel_arm_restore();
    armed_.set(!armed_.get());
    if (armed_.get()) {
        in_panic_.set(false);
        streamer.release_freeze();
        blackout_.set(false);
        int target = clamp(grand_.get());
        // Disarming halfway up to 200 leaves the master at 0 and 200 remembered, so the next
        // arming aims for 200 again. A master the operator set to 0 is remembered as 0 and stays
        // there.
        if (target == 0 && arm_pending_restore_value_ > 0) target = arm_pending_restore_value_;
        if (running_ && target > 0) {
            // The first lit frame carries master 0; the master comes back a moment later.
            arm_pending_restore_value_ = target;
            grand_.set(0);
            master_feedback(0);
            send_once(true);
            start_ramp(target);
            status_.set("ARMED — output allowed (safe master ramp-in).");
        } else {
            status_.set("ARMED — output allowed.");
        }
    } else {
        blackout_.set(true);
        const bool queued = send_blackout_burst([this](const std::string&) {
            // The failure may arrive late, so it replaces only its own message and not a newer
            // one.
            if (status_.get() == "DISARMED — blackout sent.") status_.set("DISARMED — blackout send failed.");
        });
        status_.set(queued ? "DISARMED — blackout sent." : "DISARMED — blackout send failed.");
    }
    update_arm();
    update_send_indicator();
}

void OutputEngine::_restore_master_after_arm(int value) {
    // The timer has fired; a stale id would make grand_target and drop_ramp believe the ramp still
    // runs.
    arm_restore_after_id_ = 0;
    // Disarmed meanwhile: the master stays at 0 and the value waits for the next arming.
    if (!armed_.get() || blackout_.get()) return;
    const int v = clamp(value);
    grand_.set(v);
    if (v > 0) arm_pending_restore_value_ = v;
    master_feedback(v);
    if (running_) send_once(true);
}

// Steps once per frame period until arm_ramp_ms is over, or, without a ramp length, waits once and
// restores the master in one go.
void OutputEngine::start_ramp(int target) {
    ramp_started_ms_ = scheduler_.monotonic_ms();
    if (arm_ramp_ms.get() <= 0) {
        arm_restore_after_id_ = scheduler_.after(ARM_RAMP_MS, [this, target] { _restore_master_after_arm(target); });
        return;
    }
    arm_restore_after_id_ = scheduler_.after(frame_period_ms(), [this] { ramp_step(); });
}

void OutputEngine::ramp_step() {
    arm_restore_after_id_ = 0;
    if (!armed_.get() || blackout_.get()) return;
    const int target = arm_pending_restore_value_;
    const double length = arm_ramp_ms.get();
    // The value follows the time passed rather than a count of steps, so late timers do not
    // stretch the ramp: target 200 over 1000 ms stands at 50 after 250 ms.
    const double elapsed = scheduler_.monotonic_ms() - ramp_started_ms_;
    if (length <= 0 || elapsed >= length) {
        _restore_master_after_arm(target);
        return;
    }
    // The stream carries each new value with its next frame.
    grand_.set(std::clamp(static_cast<int>(target * elapsed / length), 0, target));
    arm_restore_after_id_ = scheduler_.after(frame_period_ms(), [this] { ramp_step(); });
}

double OutputEngine::frame_period_ms() const {
    // At 40 frames a second this is 25 ms; the clamp also keeps a rate of 0 from dividing.
    return 1000.0 / std::clamp(fps.get(), 1, 60);
}

// Does nothing unless a ramp is pending, so a settled master keeps its value. The ramp's target
// stays in arm_pending_restore_value_ for the next arming.
void OutputEngine::drop_ramp() {
    if (!arm_restore_after_id_) return;
    cancel_arm_restore();
    grand_.set(0);
}

// Where the master is heading: 200 during a ramp to 200, even while it stands at 50.
int OutputEngine::grand_target() const {
    return arm_restore_after_id_ ? arm_pending_restore_value_ : grand_.get();
}

void OutputEngine::on_freeze() {
    // Ends the ramp first, so its next step cannot raise the master again.
    drop_ramp();
    armed_.set(false);
    blackout_.set(true);
    update_arm();
    update_send_indicator();
    const double limit_s = std::max(0, freeze_limit_ms.get()) / 1000.0;
    char text[160];
    std::snprintf(text, sizeof text, "The interface stopped answering for over %.1f s: output went dark (%lld so far).",
                  limit_s, streamer.freeze_count());
    freeze_note_.set(text);
    status_.set("FROZEN — output held dark and disarmed. Arm again to send.");
}

// Leaves the master where it stands, unlike drop_ramp, which also sets it to 0.
void OutputEngine::cancel_arm_restore() {
    if (arm_restore_after_id_) scheduler_.cancel(arm_restore_after_id_);
    arm_restore_after_id_ = 0;
}

void OutputEngine::panic() {
    drop_ramp();
    in_panic_.set(true);
    armed_.set(false);
    blackout_.set(true);
    // By now the output is dark already, and each fixture is guarded on its own, so one that fails
    // keeps neither the others nor the burst from following.
    for (FixtureModel& fixture : fixtures_) ignoring_failures([&] { fixture.blackout(false); });
    send_blackout_burst();
    update_arm();
    update_send_indicator();
    status_.set("PANIC BLACKOUT — DISARMED.");
    panicked.emit();
}

// Sends no burst and sets no status; the dark frame reaches the stream through the watchers of
// blackout_ and armed_.
void OutputEngine::disarm_for_new_profile() {
    drop_ramp();
    blackout_.set(true);
    armed_.set(false);
    update_arm();
}

void OutputEngine::update_arm() {
    arm_text_.set(armed_.get() ? "LASER ARMED\nOutput enabled" : "LASER DISARMED\nOutput disabled");
}

void OutputEngine::set_grand(const Json& value) {
    const int v = clamp(value);
    // The operator's master ends a ramp and is what the next arming comes back to.
    cancel_arm_restore();
    // Setting 80 during a ramp to 200 stops the ramp at 80, and the next arming returns to 80 as
    // well.
    arm_pending_restore_value_ = v;
    grand_.set(v);
    master_feedback(v);
    send_live();
}

// Like set_grand, but without feedback or an immediate send; the watcher of grand_ still publishes
// the frame.
void OutputEngine::restore_grand(int value) {
    cancel_arm_restore();
    arm_pending_restore_value_ = clamp(value);
    grand_.set(clamp(value));
}

void OutputEngine::_master_wheel(int delta, bool shift) {
    if (delta == 0) return;
    // Only the direction of delta counts. A setting of 50 is held to 20, or 40 with shift, and
    // set_grand clamps the sum.
    int step = std::clamp(profile_.mouse_wheel_step.get(), 1, 20);
    if (shift) step *= 2;
    set_grand(grand_.get() + (delta > 0 ? step : -step));
}

void OutputEngine::refresh_monitor() {
    // Comes first, as the sign that the interface thread still runs. The guarded steps may fail
    // without losing the reschedule at the end, on which the next heartbeat depends.
    streamer.heartbeat();
    // A write that slipped past the watchers reaches the stream within one cycle.
    ignoring_failures([&] { republish(); });
    ignoring_failures([&] { update_send_indicator(); });
    packet_rate_.sample(scheduler_.wall_time(), packet_count());
    // The peak-to-speed step of the sound triggers joins here with the audio work.
    ignoring_failures([&] { output_.set(monitor_text()); });
    ignoring_failures([&] { profile_.refresh_info(); });
    schedule_monitor(MONITOR_PERIOD_MS);
}

std::string OutputEngine::monitor_text() const {
    std::string fixtures;
    for (const FixtureModel& fixture : fixtures_) {
        if (!fixtures.empty()) fixtures += " | ";
        const int start = fixture.start();
        // Indexes count from 0 and the text from 1: the second fixture, 16 channels from 17 and
        // linked to the first, reads F2 17-32<-F1.
        fixtures += "F" + std::to_string(fixture.index + 1) + " " + std::to_string(start) + "-" +
                    std::to_string(start + fixture.count() - 1);
        if (fixture.link_enabled.get() && fixture.link_source.get() >= 0) {
            fixtures += "<-F" + std::to_string(fixture.link_source.get() + 1);
        }
    }
    char rate[32];
    std::snprintf(rate, sizeof rate, "%.1f", packet_rate());
    return std::string("Output: ") + (running_ ? "RUNNING" : "STOPPED") + " | " +
           (armed_.get() ? "ARMED" : "DISARMED") + " | Universe " + std::to_string(universe.get()) + " | Target " +
           target_ip.get() + " | " + fixtures + " | Packets/sec " + rate + " | Last send " + last_send_text();
}

void OutputEngine::schedule_monitor(double ms) {
    // Replaces a pending cycle, so a refresh called by hand does not start a second chain of
    // timers.
    cancel_monitor();
    monitor_after_id_ = scheduler_.after(ms, [this] {
        monitor_after_id_ = 0;
        refresh_monitor();
    });
}

void OutputEngine::cancel_monitor() {
    if (monitor_after_id_) scheduler_.cancel(monitor_after_id_);
    monitor_after_id_ = 0;
}

double OutputEngine::packet_rate() const {
    return packet_rate_.rate();
}

std::string OutputEngine::last_send_text() const {
    const double sent = last_send();
    if (sent == 0.0) return "never";
    const auto ms = static_cast<long long>((scheduler_.wall_time() - sent) * 1000.0);
    // Wall time can be set back, which would make the age negative; it then shows 0.
    return std::to_string(std::max(0LL, ms)) + " ms ago";
}

void OutputEngine::update_send_indicator() {
    if (running_) {
        // A running loop still counts as BLACKOUT while output is not allowed, since its frames
        // are all zero.
        const bool live = allowed();
        send_indicator_.set(live ? "SENDING LIVE" : "BLACKOUT");
        send_indicator_style_.set(live ? "SendLive.TLabel" : "SendBlackout.TLabel");
    } else {
        send_indicator_.set("NOT SENDING");
        send_indicator_style_.set("SendStopped.TLabel");
    }
    update_output_buttons();
}

// One button at a time is marked ready: connect while stopped, disconnect while running.
void OutputEngine::update_output_buttons() {
    connect_style_.set(running_ ? "ConnectActive.TButton" : "ConnectReady.TButton");
    disconnect_style_.set(running_ ? "DisconnectReady.TButton" : "DisconnectIdle.TButton");
}

}  // namespace orvane
