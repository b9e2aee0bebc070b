/*
 * Gets a thread real-time scheduling by the first way that works, and remembers the outcome for
 * the frame stream and the MIDI input. make_realtime keeps a priority the thread already has, then
 * tries SCHED_FIFO directly, then RealtimeKit, and otherwise reports ordinary priority with both
 * reasons. It records nothing itself: the caller passes the grant to a note function, and readers
 * on other threads get a copy under the registry's mutex.
 */
#include "core/realtime.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <optional>

namespace orvane::realtime {
namespace {

std::string errno_text(int error) {
    return std::strerror(error);
}

std::string fifo(int priority) {
    return "SCHED_FIFO " + std::to_string(priority);
}

// The direct way: the thread sets its own policy. Empty when it worked (grant filled).
std::string try_direct(const System& system, long thread_id, int wanted, Grant& grant) {
    const bool may_nice = system.may_nice();
    const int limit = system.rtprio_limit();
    // CAP_SYS_NICE lifts the RLIMIT_RTPRIO bound, so only the system maximum counts then. Without
    // it, a wanted 50 under a limit of 20 becomes 20.
    const int allowed = may_nice ? system.fifo_max() : std::min(limit, system.fifo_max());
    const int priority = std::min(wanted, allowed);
    // SCHED_FIFO priorities start at 1, so a limit of 0 ends the attempt before any system call.
    if (priority < 1) return "no right to SCHED_FIFO (RLIMIT_RTPRIO is 0 and no CAP_SYS_NICE)";
    if (const int error = system.set_fifo(thread_id, priority); error != 0) {
        return fifo(priority) + " refused: " + errno_text(error);
    }
    grant = {Source::direct, priority,
             fifo(priority) + (may_nice ? " with CAP_SYS_NICE" : " within RLIMIT_RTPRIO " + std::to_string(limit))};
    return {};
}

// RealtimeKit: the daemon sets the policy for a process that limits its real-time CPU time.
std::string try_rtkit(const System& system, long thread_id, int wanted, Grant& grant) {
    if (!system.rtkit) return "RealtimeKit not available";
    std::string why;
    const int max = system.rtkit->max_priority(why);
    if (max < 1) return "RealtimeKit: " + why;
    const long long usec = system.rtkit->rttime_usec_max(why);
    if (usec <= 0) return "RealtimeKit: " + why;
    // Must come before the request: RealtimeKit refuses a process whose RLIMIT_RTTIME is unlimited
    // or above its maximum.
    if (const int error = system.limit_rttime(usec); error != 0) {
        return "RealtimeKit: RLIMIT_RTTIME not set: " + errno_text(error);
    }
    const int priority = std::min(wanted, max);
    if (!system.rtkit->make_realtime(thread_id, priority, why)) return "RealtimeKit refused: " + why;
    grant = {Source::rtkit, priority, "RealtimeKit granted priority " + std::to_string(priority)};
    return {};
}

// The optionals stay empty until a grant is noted, which tells "not tried yet" from "tried and
// ordinary". The rtkit pointer is not owned and may be null.
struct Registry {
    std::mutex mutex;
    std::optional<Grant> frame_stream;
    std::optional<Grant> midi_input;
    Rtkit* rtkit = nullptr;
};

Registry& registry() {
    // Built on first use, which the language makes safe when several threads arrive at once.
    static Registry instance;
    return instance;
}

}  // namespace

Grant make_realtime(const System& system, long thread_id, int wanted) {
    // An inherited priority is kept as it is, even when it differs from wanted.
    if (const int inherited = system.current_priority(thread_id); inherited > 0) {
        return {Source::direct, inherited, fifo(inherited) + " granted at start"};
    }
    Grant grant;
    const std::string direct = try_direct(system, thread_id, wanted, grant);
    // Both attempts return their reason for failing, so an empty string means grant is filled.
    if (direct.empty()) return grant;
    const std::string rtkit = try_rtkit(system, thread_id, wanted, grant);
    if (rtkit.empty()) return grant;
    return {Source::ordinary, 0, direct + "; " + rtkit};
}

std::string source_text(Source source) {
    switch (source) {
        case Source::direct:
            return "real-time (direct)";
        case Source::rtkit:
            return "real-time (rtkit)";
        case Source::ordinary:
            break;
    }
    return "ordinary priority: frames may be late under load";
}

std::string timing_text(Source source) {
    return "timing: " + source_text(source);
}

void note_frame_stream(const Grant& grant) {
    std::lock_guard lock(registry().mutex);
    registry().frame_stream = grant;
}

void note_midi_input(const Grant& grant) {
    std::lock_guard lock(registry().mutex);
    registry().midi_input = grant;
}

// Gives a default Grant while nothing has been noted; frame_stream_known tells the two apart.
Grant frame_stream_grant() {
    std::lock_guard lock(registry().mutex);
    return registry().frame_stream.value_or(Grant{});
}

bool frame_stream_known() {
    std::lock_guard lock(registry().mutex);
    return registry().frame_stream.has_value();
}

Grant midi_input_grant() {
    std::lock_guard lock(registry().mutex);
    return registry().midi_input.value_or(Grant{});
}

bool midi_input_known() {
    std::lock_guard lock(registry().mutex);
    return registry().midi_input.has_value();
}

void use_rtkit(Rtkit* rtkit) {
    std::lock_guard lock(registry().mutex);
    registry().rtkit = rtkit;
}

// The lock covers reading the pointer, not using it: whoever set it must keep the object alive for
// as long as a caller may hold it.
Rtkit* rtkit() {
    std::lock_guard lock(registry().mutex);
    return registry().rtkit;
}

}  // namespace orvane::realtime
