/*
 * Callers queue commands; step() runs them in order, then sends the periodic frame if its deadline
 * has come, and returns the time of its next work. On a real clock thread_main() calls step() and
 * sleeps on wake_ until that time; with virtual time, enqueue(), finish() and a scheduler timer
 * call it instead. While a burst is active, step() takes no further command and sends no periodic
 * frame. The stream's results travel back through atomics, an error text under mutex_ and calls
 * posted to the scheduler.
 */
#include "core/frame_streamer.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "core/guarded.h"
#include "core/realtime.h"
#include "core/realtime_start.h"

#ifdef __linux__
#include <pthread.h>
#include <sched.h>
#include <sys/prctl.h>
#endif

namespace orvane {
namespace {

// Beyond this many queued sends (a flood while a burst holds the stream) the newest
// frame replaces the last queued one: the latest state is never lost, the queue stays small.
constexpr std::size_t MAX_QUEUED_SENDS = 1024;

}  // namespace

FrameStreamer::Command FrameStreamer::plain(Kind kind) {
    Command command;
    command.kind = kind;
    return command;
}

FrameStreamer::FrameStreamer(Scheduler& scheduler) : scheduler_(scheduler), virtual_time_(scheduler.virtual_time()) {
    sender.aims_last_resort = true;
    // The thread starts last, once the members it reads have been initialised.
    if (!virtual_time_) thread_ = realtime::spawn([this] { thread_main(); });
}

FrameStreamer::~FrameStreamer() {
    // This has to come before the flag is cleared: on a real clock it joins the thread, so nothing
    // more is posted from there, and the cleared flag then turns calls still waiting in the
    // scheduler into no-ops.
    finish();
    *alive_ = false;
}

// Milliseconds since origin_ on a clock that never steps back. thread_main() adds the same origin_
// to turn a wake time back into a time point, so the two must agree.
double FrameStreamer::now_ms() const {
    if (virtual_time_) return scheduler_.monotonic_ms();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - origin_).count();
}

// System time can jump, so it only stamps last_send_; no deadline is computed from it.
double FrameStreamer::wall_time() const {
    if (virtual_time_) return scheduler_.wall_time();
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

void FrameStreamer::publish(const DmxFrame& frame) {
    {
        std::lock_guard lock(mutex_);
        published_ = frame;
    }
    // Called after the lock is released: mutex_ is not recursive, so a listener calling back into
    // send() or set_target() would otherwise deadlock.
    if (published) published(frame);
}

void FrameStreamer::set_target(StreamTarget target) {
    std::lock_guard lock(mutex_);
    target_ = std::move(target);
}

void FrameStreamer::set_rate(int fps) {
    std::lock_guard lock(mutex_);
    // Stored as given; tick() clamps it to 1 to 60 before dividing by it.
    fps_ = fps;
}

void FrameStreamer::send(const DmxFrame& frame, StreamTarget target, Report report, bool report_success) {
    enqueue(Command{.kind = Kind::send,
                    .frame = frame,
                    .target = std::move(target),
                    .report = std::move(report),
                    .report_success = report_success});
}

void FrameStreamer::burst(StreamTarget target, int frames, double gap_ms, Report report) {
    enqueue(Command{.kind = Kind::burst,
                    .target = std::move(target),
                    .frames = frames,
                    .gap_ms = gap_ms,
                    .report = std::move(report)});
}

void FrameStreamer::start() {
    enqueue(plain(Kind::start));
}

void FrameStreamer::stop() {
    enqueue(plain(Kind::stop));
}

void FrameStreamer::enqueue(Command command) {
    {
        std::lock_guard lock(mutex_);
        // closing_ is set under the same lock that queues the finish command, so nothing can line
        // up behind it.
        if (closing_) return;
        if (command.kind == Kind::finish) closing_ = true;
        // Only a send at the tail may be overwritten, since replacing a start, stop or burst would
        // lose that command. With 1024 sends waiting, one more replaces the last; if a stop is at
        // the tail, the send is appended instead.
        const auto sends =
            std::count_if(queue_.begin(), queue_.end(), [](const Command& c) { return c.kind == Kind::send; });
        if (command.kind == Kind::send && static_cast<std::size_t>(sends) >= MAX_QUEUED_SENDS &&
            queue_.back().kind == Kind::send) {
            queue_.back() = std::move(command);
        } else {
            queue_.push_back(std::move(command));
        }
        // Set under the lock, so a command arriving just before the thread goes to sleep makes the
        // wait condition true and is not missed.
        pending_ = true;
    }
    if (!virtual_time_) {
        wake_.notify_one();
    } else if (!stepping_) {
        // With virtual time the command runs before the caller gets control back, unless a burst
        // is holding the queue. A call made while step() is running only queues, so steps never
        // nest.
        schedule_virtual(step());
    }
}

void FrameStreamer::finish() {
    if (virtual_time_) {
        if (finished_) return;
        enqueue(plain(Kind::finish));
        // Blocks the caller until the queue is through, as joining the thread does.
        while (!finished_) {
            // A burst ahead of the finish command makes step() return its hold time; pausing until
            // then lets the remaining zero frames out before finish is reached.
            const double wake = step();
            if (finished_ || wake == NEVER) break;
            scheduler_.pause_ms(std::max(0.0, wake - now_ms()));
        }
        finished_ = true;
        if (virtual_timer_) scheduler_.cancel(virtual_timer_);
        virtual_timer_ = 0;
        return;
    }
    // The destructor comes here again after an explicit finish(): enqueue() then drops the
    // command, and joinable() is false after the first join.
    enqueue(plain(Kind::finish));
    if (thread_.joinable()) thread_.join();
}

// The count only grows, while the text stays until a send command or a deadline succeeds and
// clears it. A burst's success leaves it in place.
void FrameStreamer::note_failure(const std::string& error) {
    ++send_error_count_;
    std::lock_guard lock(mutex_);
    last_send_error_ = error;
}

void FrameStreamer::heartbeat() {
    last_heartbeat_ms_ = now_ms();
}

void FrameStreamer::set_freeze_limit_ms(double ms) {
    freeze_limit_ms_ = ms;
}

void FrameStreamer::release_freeze() {
    // The silence that froze the stream is over only from this moment on; a stream
    // that never heard a heartbeat stays unwatched.
    if (last_heartbeat_ms_.load() >= 0.0) last_heartbeat_ms_ = now_ms();
    // Cleared after the heartbeat is renewed; in the other order the stream's thread could still
    // see the old silence and freeze again at once.
    frozen_ = false;
}

bool FrameStreamer::watchdog_holds(double now) {
    if (frozen_.load()) return true;
    const double beat = last_heartbeat_ms_.load();
    // With a limit of 2000 ms and the last beat at 5000, a frame at 7000 still goes out as it is,
    // and one at 7001 freezes the stream.
    if (beat < 0.0 || now - beat <= freeze_limit_ms_.load()) return false;
    frozen_ = true;
    ++freeze_count_;
    if (froze) {
        // Posted once per freeze, because later frames return at the first check above.
        scheduler_.post([alive = alive_, this] {
            if (*alive && froze) froze();
        });
    }
    return true;
}

std::string FrameStreamer::last_send_error() const {
    std::lock_guard lock(mutex_);
    return last_send_error_;
}

void FrameStreamer::post(Report report, std::string error) {
    if (!report) return;
    scheduler_.post([alive = alive_, report = std::move(report), error = std::move(error)] {
        if (*alive) report(error);
    });
}

void FrameStreamer::schedule_virtual(double wake) {
    // At most one timer exists, since each result of step() replaces the wake time before it.
    if (virtual_timer_) scheduler_.cancel(virtual_timer_);
    virtual_timer_ = 0;
    if (finished_ || wake == NEVER) return;
    virtual_timer_ = scheduler_.after(std::max(0.0, wake - now_ms()), [this] {
        // This timer has already fired, so its id is dropped before schedule_virtual() could try
        // to cancel it.
        virtual_timer_ = 0;
        schedule_virtual(step());
    });
}

std::string FrameStreamer::send_frame(const StreamTarget& target, const DmxFrame& frame) {
    try {
        sender.send_frame(target.ip, target.universe, frame);
        return {};
    } catch (const std::exception& e) {
        // An empty string means success to the callers, so an exception without text needs a
        // substitute or it would count as a frame sent.
        return e.what()[0] ? e.what() : "unknown error";
    } catch (...) {
        return "unknown error";
    }
}

double FrameStreamer::step() {
    stepping_ = true;
    while (!finished_) {
        if (burst_.active) {
            const double now = now_ms();
            // A burst of 3 frames with a 50 ms gap begun at 1000 sends at 1000, 1050 and 1100, and
            // reports at 1150. Commands queued meanwhile wait until then.
            if (now < burst_.hold_until) break;
            if (burst_.left == 0) {
                post(std::move(burst_.report), {});
                burst_ = {};
                continue;
            }
            const std::string error = send_frame(burst_.target, DmxFrame{});
            if (!error.empty()) {
                note_failure(error);
                post(std::move(burst_.report), error);
                burst_ = {};
                continue;
            }
            --burst_.left;
            burst_.hold_until = now + burst_.gap_ms;
            continue;
        }
        Command command;
        {
            // The lock covers only the removal: run_command() takes mutex_ itself, and callers
            // should not wait for a socket send.
            std::lock_guard lock(mutex_);
            if (queue_.empty()) break;
            command = std::move(queue_.front());
            queue_.pop_front();
        }
        run_command(command);
    }
    double wake = NEVER;
    // Reached with the queue drained, so a start sends its first frame in this same step, and a
    // stop taken just now prevents the frame that was due.
    if (!finished_ && !burst_.active && loop_running_) {
        // A nanosecond early still counts: a timer set to the deadline may round below it.
        if (const double now = now_ms(); now >= next_deadline_ - 1e-6) tick(now);
        wake = next_deadline_;
    }
    if (!finished_ && burst_.active) wake = burst_.hold_until;
    stepping_ = false;
    return wake;
}

void FrameStreamer::run_command(Command& command) {
    switch (command.kind) {
        case Kind::send: {
            // A frozen stream still sends and counts the packet, but with all slots at zero.
            if (watchdog_holds(now_ms())) command.frame = DmxFrame{};
            const std::string error = send_frame(command.target, command.frame);
            if (error.empty()) {
                ++packet_count_;
                last_send_ = wall_time();
                std::lock_guard lock(mutex_);
                last_send_error_.clear();
            } else {
                note_failure(error);
            }
            if (!error.empty() || command.report_success) post(std::move(command.report), error);
            break;
        }
        case Kind::burst:
            // Nothing to send means no gap to hold either: success is reported at once and the
            // next command follows.
            if (command.frames <= 0) {
                post(std::move(command.report), {});
                break;
            }
            // hold_until is the present moment, so the loop in step() sends the first zero frame
            // straight away.
            burst_ = Burst{.target = std::move(command.target),
                           .left = command.frames,
                           .gap_ms = command.gap_ms,
                           .hold_until = now_ms(),
                           .report = std::move(command.report),
                           .active = true};
            break;
        case Kind::start:
            // A second start leaves the running clock alone. Otherwise the deadline is set to now,
            // and the cleared clock_started_ makes the first tick take its own time as the origin.
            if (loop_running_) break;
            loop_running_ = true;
            clock_started_ = false;
            next_deadline_ = now_ms();
            break;
        case Kind::stop:
            loop_running_ = false;
            break;
        case Kind::finish:
            finished_ = true;
            break;
    }
}

// Deadlines count whole periods from one origin, so no rounding error accumulates and the
// delivered rate is the configured one.
void FrameStreamer::tick(double now) {
    DmxFrame frame;
    StreamTarget target;
    int fps = 30;
    {
        // Copies are taken so that publish() never waits for the send below.
        std::lock_guard lock(mutex_);
        frame = published_;
        target = target_;
        fps = fps_;
    }
    const double period = 1000.0 / std::clamp(fps, 1, 60);
    if (has_last_tick_) {
        // The floor of 0.5 ms keeps the division away from zero. At 40 fps the period is 25 ms; a
        // tick 27 ms after the last gives about 37 fps and 2 ms of jitter.
        const double interval = std::max(0.5, now - output_last_tick_.load());
        output_effective_fps_ = std::clamp(1000.0 / interval, 0.0, 120.0);
        output_tick_jitter_ms_ = std::fabs(interval - period);
    }
    output_last_tick_ = now;
    has_last_tick_ = true;
    if (watchdog_holds(now)) frame = DmxFrame{};

    const std::string error = send_frame(target, frame);
    if (error.empty()) {
        ++packet_count_;
        last_send_ = wall_time();
        std::lock_guard lock(mutex_);
        last_send_error_.clear();
    } else {
        note_failure(error);
        if (loop_failed && !loop_failure_posted_.exchange(true)) {
            scheduler_.post([alive = alive_, this, error] {
                if (!*alive) return;
                // Cleared before the handler runs, so a deadline failing meanwhile can post the
                // next call.
                loop_failure_posted_ = false;
                loop_failed(error);
            });
        }
    }

    // A new rate starts its periods at the deadline this tick was due.
    if (!clock_started_ || period != clock_period_) {
        // With origin 0, a 25 ms period and 4 ticks counted, this tick was due at 100. Changing to
        // 50 fps moves the origin to 100, and the next deadline is 120.
        clock_origin_ = clock_started_ ? clock_origin_ + static_cast<double>(clock_ticks_) * clock_period_ : now;
        clock_period_ = period;
        clock_ticks_ = 0;
        clock_started_ = true;
    }
    double deadline = clock_origin_ + static_cast<double>(++clock_ticks_) * period;
    const double after_send = now_ms();
    // Behind by a whole period or more (a burst held the stream, a busy machine): a new
    // period starts now instead of the missed frames going out in a burst.
    if (deadline <= after_send) {
        // With a 25 ms period, a deadline of 125 and a send that ends at 180, the origin becomes
        // 180 and the next frames are due at 205 and 230. The count starts at 1 because the first
        // of those periods is handed out here.
        clock_origin_ = after_send;
        clock_ticks_ = 1;
        deadline = after_send + period;
    }
    next_deadline_ = deadline;
}

// Where the system grants a real-time priority, the deadlines hold even when every core
// is busy; the thread sleeps between frames, so it takes next to nothing from the rest.
// Refused, the thread keeps the ordinary priority, and the console says so.
void FrameStreamer::take_priority() {
    const realtime::System system = realtime::real_system(realtime::rtkit());
    const realtime::Grant grant = realtime::make_realtime(system, system.this_thread());
    realtime::note_frame_stream(grant);
    log_note("frame stream " + realtime::timing_text(grant.source) + " (" + grant.why + ")");
}

void FrameStreamer::thread_main() {
#ifdef __linux__
    // Wake at the deadline itself, not up to the default 50 us after it.
    ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    ::pthread_setname_np(::pthread_self(), "frame stream");
    take_priority();
#endif
    std::unique_lock lock(mutex_);
    while (true) {
        // Cleared before step() looks at the queue: a command that arrives while step() runs sets
        // it again, and the loop goes round instead of sleeping.
        pending_ = false;
        lock.unlock();
        const double wake = step();
        lock.lock();
        if (finished_) break;
        if (pending_) continue;
        if (wake == NEVER) {
            wake_.wait(lock, [this] { return pending_; });
        } else {
            const auto due = origin_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                           std::chrono::duration<double, std::milli>(wake));
            // After a timeout or a command alike, step() runs again and reads the clock itself, so
            // the result of the wait is not needed.
            wake_.wait_until(lock, due, [this] { return pending_; });
        }
    }
}

}  // namespace orvane
