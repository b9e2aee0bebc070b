#pragma once
// The frame stream on a thread of its own, so frames keep time whatever the window does.
//
// Who owns what: only the streamer's thread touches the Art-Net socket, the sequence
// counter and the deadline clock (tick n at origin + n x period). The interface thread
// reaches it only through the calls below, each holding one short lock: publish()
// replaces the frame the deadlines send; send(), burst(), start() and stop() queue
// commands that run in call order, so a burst's zero frames go out before any later
// frame. Figures come back as atomics, the last error under the same lock, and outcomes
// that change texts as calls posted to the interface thread (Scheduler::post). With a
// virtual-time scheduler (engine tests) the same steps run on that scheduler's timers.
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "core/artnet_sender.h"
#include "core/constants.h"
#include "core/monotonic_clock.h"
#include "core/scheduler.h"

namespace orvane {

using DmxFrame = std::array<std::uint8_t, DMX_SLOTS>;

struct StreamTarget {
    std::string ip;
    int universe = 0;
};

class FrameStreamer {
public:
    // Runs on the interface thread with the text of a failure, or "" when it went out.
    using Report = std::function<void(const std::string& error)>;

    // On a thread of its own unless the scheduler's time is virtual.
    explicit FrameStreamer(Scheduler& scheduler);
    FrameStreamer(const FrameStreamer&) = delete;
    FrameStreamer& operator=(const FrameStreamer&) = delete;
    ~FrameStreamer();

    // --- the interface thread ---------------------------------------------------------
    void publish(const DmxFrame& frame);
    // Hears every frame handed to publish(), on the caller's thread: what any deadline
    // could carry (tests read every one).
    std::function<void(const DmxFrame&)> published;
    // Where and how fast the deadlines send, from the next frame on.
    void set_target(StreamTarget target);
    void set_rate(int fps);
    // This frame at once, without moving the next deadline; counted like a deadline's.
    // The report hears of a success too only when report_success is set.
    void send(const DmxFrame& frame, StreamTarget target, Report report = {}, bool report_success = true);
    // frames zero frames, gap_ms apart, holding every later frame until the last gap
    // has passed; a failure ends the burst. Not counted.
    void burst(StreamTarget target, int frames, double gap_ms, Report report = {});
    // Deadlines from now on, the first at once; stop() ends them.
    void start();
    void stop();
    // Everything queued goes out, then the thread ends; later calls send nothing.
    void finish();
    // A deadline failed to send (at most one call waits at a time).
    Report loop_failed;
    // A failure found on the interface thread, counted with the stream's own.
    void note_failure(const std::string& error);

    // --- the freeze watchdog ------------------------------------------------------------
    // The interface thread is answering. Until the first heartbeat nothing is watched;
    // after it, a silence longer than the limit turns every frame dark, and they stay
    // dark until release_freeze(), whatever the interface does meanwhile.
    void heartbeat();
    void set_freeze_limit_ms(double ms);
    // The operator armed again after a freeze.
    void release_freeze();
    // Runs on the interface thread once it answers again after a freeze.
    std::function<void()> froze;
    bool frozen() const { return frozen_.load(); }
    long long freeze_count() const { return freeze_count_.load(); }

    // --- figures, readable from any thread -----------------------------------------------
    long long packet_count() const { return packet_count_.load(); }
    long long send_error_count() const { return send_error_count_.load(); }
    std::string last_send_error() const;
    double last_send() const { return last_send_.load(); }  // wall-clock seconds; 0 = never
    double output_last_tick() const { return output_last_tick_.load(); }
    double output_effective_fps() const { return output_effective_fps_.load(); }
    double output_tick_jitter_ms() const { return output_tick_jitter_ms_.load(); }

    // Owned by the stream; only its port may be set from outside (tests, before sending).
    ArtNetSender sender;

private:
    enum class Kind { send, burst, start, stop, finish };
    struct Command {
        Kind kind = Kind::send;
        DmxFrame frame{};
        StreamTarget target;
        int frames = 0;
        double gap_ms = 0.0;
        Report report;
        bool report_success = true;
    };
    static constexpr double NEVER = std::numeric_limits<double>::infinity();

    static Command plain(Kind kind);
    void enqueue(Command command);
    // Runs whatever is due now; returns when it next has work (NEVER: only on a command).
    double step();
    void run_command(Command& command);
    void tick(double now);
    // Sends one frame; the error text, or "" when it went out.
    std::string send_frame(const StreamTarget& target, const DmxFrame& frame);
    void post(Report report, std::string error);
    // True when the frame about to go out must be dark: the interface has been silent
    // too long (now or before, until released).
    bool watchdog_holds(double now);
    double now_ms() const;
    double wall_time() const;
    void thread_main();
    void take_priority();
    void schedule_virtual(double wake);

    Scheduler& scheduler_;
    const bool virtual_time_;
    // Posted calls check this first: the streamer may be gone when they run.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

    // Under mutex_: what the interface thread hands over.
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Command> queue_;
    DmxFrame published_{};
    StreamTarget target_;
    int fps_ = 30;
    bool pending_ = false;
    bool closing_ = false;
    std::string last_send_error_;

    // The stream's own state: its thread alone (or the virtual-time timers) touches it.
    bool finished_ = false;
    bool loop_running_ = false;
    double next_deadline_ = 0.0;
    bool clock_started_ = false;
    double clock_origin_ = 0.0;
    double clock_period_ = 0.0;
    long long clock_ticks_ = 0;
    bool has_last_tick_ = false;
    struct Burst {
        StreamTarget target;
        int left = 0;
        double gap_ms = 0.0;
        double hold_until = 0.0;
        Report report;
        bool active = false;
    } burst_;

    std::atomic<long long> packet_count_{0};
    std::atomic<long long> send_error_count_{0};
    std::atomic<double> last_send_{0.0};
    std::atomic<double> output_last_tick_{0.0};
    std::atomic<double> output_effective_fps_{0.0};
    std::atomic<double> output_tick_jitter_ms_{0.0};
    std::atomic<bool> loop_failure_posted_{false};
    std::atomic<double> last_heartbeat_ms_{-1.0};  // the stream's ms; < 0: never
    std::atomic<double> freeze_limit_ms_{2000.0};
    std::atomic<bool> frozen_{false};
    std::atomic<long long> freeze_count_{0};

    const std::chrono::steady_clock::time_point origin_ = monotonic_origin();
    TimerId virtual_timer_ = 0;
    bool stepping_ = false;
    std::thread thread_;
};

}  // namespace orvane
