// The system calls behind the real-time decision, on Linux.
#include <linux/capability.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include "core/realtime.h"

namespace orvane::realtime {
namespace {

int current_priority(long thread_id) {
    const auto id = static_cast<pid_t>(thread_id);
    // On Linux thread_id 0 means the calling thread. A failed call counts as no inherited
    // priority, the same 0 that an ordinary policy gives.
    const int policy = ::sched_getscheduler(id);
    if (policy < 0) return 0;
    // The kernel may set the reset-on-fork flag in the returned policy, so it is masked off before
    // the comparison; otherwise a flagged SCHED_FIFO thread would look ordinary.
    const int plain = policy & ~SCHED_RESET_ON_FORK;
    if (plain != SCHED_FIFO && plain != SCHED_RR) return 0;
    sched_param param{};
    if (::sched_getparam(id, &param) != 0) return 0;
    return param.sched_priority;
}

// The calling thread's own effective set (capabilities are per thread on Linux).
bool may_nice() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (::syscall(SYS_capget, &header, data) != 0) return false;
    // Capabilities lie in 32-bit words: CAP_SYS_NICE is 23, so this tests bit 23 of data[0].
    return (data[CAP_SYS_NICE / 32].effective & (1U << (CAP_SYS_NICE % 32))) != 0;
}

int rtprio_limit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_RTPRIO, &limit) != 0) return 0;
    if (limit.rlim_cur == RLIM_INFINITY) return INT_MAX;
    return static_cast<int>(std::min<rlim_t>(limit.rlim_cur, INT_MAX));
}

int set_fifo(long thread_id, int priority) {
    sched_param param{};
    param.sched_priority = priority;
    return ::sched_setscheduler(static_cast<pid_t>(thread_id), SCHED_FIFO, &param) == 0 ? 0 : errno;
}

int limit_rttime(long long usec) {
    rlimit limit{};
    if (::getrlimit(RLIMIT_RTTIME, &limit) != 0) return errno;
    const auto most = static_cast<rlim_t>(usec);
    // The limits are only ever lowered. With usec 200000, an unlimited soft value becomes 200000,
    // while one already at 50000 stays there. An unprivileged process cannot raise the hard limit
    // again.
    limit.rlim_cur = limit.rlim_cur == RLIM_INFINITY ? most : std::min(limit.rlim_cur, most);
    limit.rlim_max = limit.rlim_max == RLIM_INFINITY ? most : std::min(limit.rlim_max, most);
    // setrlimit refuses a soft value above the hard one with EINVAL.
    limit.rlim_cur = std::min(limit.rlim_cur, limit.rlim_max);
    return ::setrlimit(RLIMIT_RTTIME, &limit) == 0 ? 0 : errno;
}

}  // namespace

System real_system(Rtkit* rtkit) {
    System system;
    system.current_priority = current_priority;
    system.may_nice = may_nice;
    system.rtprio_limit = rtprio_limit;
    system.fifo_max = [] { return ::sched_get_priority_max(SCHED_FIFO); };
    system.set_fifo = set_fifo;
    system.limit_rttime = limit_rttime;
    // The kernel's thread id, which the sched_ calls above take, not a pthread_t.
    system.this_thread = [] { return static_cast<long>(::syscall(SYS_gettid)); };
    system.rtkit = rtkit;
    return system;
}

}  // namespace orvane::realtime
