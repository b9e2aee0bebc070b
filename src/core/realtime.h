#pragma once
// Real-time priority for the threads that keep time (the frame stream, the MIDI input),
// asked for the way a desktop program may: SCHED_FIFO directly where the process has
// the right (an rtprio limit, CAP_SYS_NICE, or a priority the thread already inherited),
// else through RealtimeKit, else ordinary priority. Every answer says where it came
// from and why, for the status, diagnostics and the start-up log.
#include <functional>
#include <string>

namespace orvane::realtime {

// The priority asked for: high enough to come before ordinary work and desktop audio's
// lower threads, and at most what the system gives.
constexpr int WANTED_PRIORITY = 20;

enum class Source { direct, rtkit, ordinary };

struct Grant {
    Source source = Source::ordinary;
    int priority = 0;
    std::string why;  // how it was had, or what refused it
};

// RealtimeKit over the system bus; the Qt adapter lives in the interface.
class Rtkit {
public:
    virtual ~Rtkit() = default;
    // The highest priority the daemon hands out; < 1 when it cannot be asked (why says).
    virtual int max_priority(std::string& why) = 0;
    // The longest CPU time, in microseconds, a real-time thread may run without
    // blocking; the daemon gives priority only to processes limited to it.
    virtual long long rttime_usec_max(std::string& why) = 0;
    virtual bool make_realtime(long thread_id, int priority, std::string& why) = 0;
};

// The system calls the decision makes, injectable for tests. Errors are errno values.
struct System {
    // The real-time priority the thread runs at already (inherited), 0 when none.
    std::function<int(long thread_id)> current_priority;
    std::function<bool()> may_nice;     // CAP_SYS_NICE in effect
    std::function<int()> rtprio_limit;  // RLIMIT_RTPRIO's soft value (large when unlimited)
    std::function<int()> fifo_max;
    std::function<int(long thread_id, int priority)> set_fifo;
    std::function<int(long long usec)> limit_rttime;  // RLIMIT_RTTIME, soft and hard
    std::function<long()> this_thread;
    Rtkit* rtkit = nullptr;
};

System real_system(Rtkit* rtkit);

// Gives the thread real-time priority by the first way that works, up to wanted.
Grant make_realtime(const System& system, long thread_id, int wanted = WANTED_PRIORITY);

// "real-time (direct)", "real-time (rtkit)" or "ordinary priority: frames may be late
// under load".
std::string source_text(Source source);
// The same after "timing: ", as the status and diagnostics show it.
std::string timing_text(Source source);

// What each timed thread got, readable from any thread. The frame stream's grant is the
// console's timing; the MIDI input's is shown beside it.
void note_frame_stream(const Grant& grant);
void note_midi_input(const Grant& grant);
Grant frame_stream_grant();
bool frame_stream_known();
Grant midi_input_grant();
bool midi_input_known();

// RealtimeKit as the interface provides it; null when there is none (engine tests).
void use_rtkit(Rtkit* rtkit);
Rtkit* rtkit();

}  // namespace orvane::realtime
