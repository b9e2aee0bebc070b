#pragma once
// A receiver on 127.0.0.1 for the measuring programs: it keeps the kernel's receive
// timestamp of every datagram (SO_TIMESTAMPNS, the realtime clock), so neither the event
// loop under test nor this thread's own scheduling blurs the figures.
#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <ctime>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace orvane::probe {

inline double clock_ms(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

inline double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const auto rank = static_cast<std::size_t>(std::ceil(p / 100.0 * static_cast<double>(values.size())));
    return values[std::min(rank == 0 ? 0 : rank - 1, values.size() - 1)];
}

// CPU milliseconds of this process's thread named name (its first one), 0 when none.
inline double thread_cpu_ms(const std::string& name) {
    DIR* tasks = ::opendir("/proc/self/task");
    if (!tasks) return 0.0;
    double ms = 0.0;
    while (const dirent* entry = ::readdir(tasks)) {
        const std::string task = std::string("/proc/self/task/") + entry->d_name;
        std::string comm;
        std::getline(std::ifstream(task + "/comm"), comm);
        if (comm != name) continue;
        std::string stat;
        std::getline(std::ifstream(task + "/stat"), stat);
        // Fields after the command's closing parenthesis; utime and stime are 14 and 15.
        std::istringstream rest(stat.substr(stat.rfind(')') + 2));
        std::string field;
        double ticks = 0.0;
        for (int i = 3; i <= 15 && rest >> field; ++i) {
            if (i >= 14) ticks += std::stod(field);
        }
        ms = ticks * 1000.0 / static_cast<double>(::sysconf(_SC_CLK_TCK));
        break;
    }
    ::closedir(tasks);
    return ms;
}

class ArrivalClock {
public:
    ArrivalClock() {
        fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        const int on = 1;
        ::setsockopt(fd_, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t size = sizeof address;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { run(); });
    }
    ~ArrivalClock() {
        stop_ = true;
        thread_.join();
        ::close(fd_);
    }
    ArrivalClock(const ArrivalClock&) = delete;
    ArrivalClock& operator=(const ArrivalClock&) = delete;

    int port() const { return port_; }
    // Realtime milliseconds of every datagram since the last call.
    std::vector<double> take() {
        std::lock_guard lock(mutex_);
        return std::exchange(arrivals_, {});
    }
    // CPU time this receiver's own thread used, so a probe can leave it out.
    double cpu_ms() const { return cpu_ms_.load(); }

private:
    void run() {
        while (!stop_) {
            cpu_ms_ = clock_ms(CLOCK_THREAD_CPUTIME_ID);
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            char data[1024];
            char control[256];
            iovec io{data, sizeof data};
            msghdr message{};
            message.msg_iov = &io;
            message.msg_iovlen = 1;
            message.msg_control = control;
            message.msg_controllen = sizeof control;
            if (::recvmsg(fd_, &message, 0) < 0) continue;
            double t = 0.0;
            for (cmsghdr* c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c)) {
                if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_TIMESTAMPNS) {
                    timespec stamp{};
                    std::memcpy(&stamp, CMSG_DATA(c), sizeof stamp);
                    t = static_cast<double>(stamp.tv_sec) * 1e3 + static_cast<double>(stamp.tv_nsec) / 1e6;
                }
            }
            std::lock_guard lock(mutex_);
            arrivals_.push_back(t);
        }
    }

    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<double> cpu_ms_{0.0};
    std::mutex mutex_;
    std::vector<double> arrivals_;
    std::thread thread_;
};

}  // namespace orvane::probe
