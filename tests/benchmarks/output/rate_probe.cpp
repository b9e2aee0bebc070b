// Runs the output engine's frame loop on the real Qt event loop for 10 s per rate,
// receives the frames on 127.0.0.1 and prints the delivered rate, the spread of the
// inter-arrival times around the nominal period and the CPU the loop costs.
//
//   output_rate_probe [seconds per rate] [rates...]     (default: 10 s at 30 44 60)
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "console/app.h"
#include "support/scripted_dialogs.h"
#include "ui/qt_scheduler.h"

namespace {

double now_ms() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double cpu_ms(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(std::ceil(p / 100.0 * static_cast<double>(values.size()))) - 1;
    return values[std::min(index, values.size() - 1)];
}

// Collects the kernel's receive timestamp of every datagram (SO_TIMESTAMPNS), so
// neither the event loop under test nor this thread's own scheduling blurs the figures.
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
    int port() const { return port_; }
    std::vector<double> take() {
        std::lock_guard lock(mutex_);
        return std::exchange(arrivals_, {});
    }

private:
    void run() {
        while (!stop_) {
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
                    t = stamp.tv_sec * 1e3 + stamp.tv_nsec / 1e6;
                }
            }
            std::lock_guard lock(mutex_);
            arrivals_.push_back(t);
        }
    }

    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::vector<double> arrivals_;
    std::thread thread_;
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication qt(argc, argv);
    const double seconds = argc > 1 ? std::stod(argv[1]) : 10.0;
    std::vector<int> rates;
    for (int i = 2; i < argc; ++i) rates.push_back(std::stoi(argv[i]));
    if (rates.empty()) rates = {30, 44, 60};

    orvane::QtScheduler scheduler;
    orvane::testing::ScriptedDialogs dialogs;
    orvane::App app(scheduler, dialogs);
    app.output.target_ip.set("127.0.0.1");
    ArrivalClock clock;
    app.output.sender.port = clock.port();
    app.output.toggle_arm();  // lit frames, as in a show; the loop is not running yet

    std::printf("%-5s %-8s %-10s %-10s %-10s %-10s %-10s\n", "fps", "frames", "rate", "p50 dev", "p99 dev", "max dev",
                "cpu");
    for (int fps : rates) {
        app.output.fps.set(fps);
        clock.take();
        const double cpu_start = cpu_ms(CLOCK_THREAD_CPUTIME_ID);
        const double wall_start = now_ms();
        app.output.start_output();
        scheduler.after(seconds * 1000.0, [] { QCoreApplication::quit(); });
        QCoreApplication::exec();
        const double cpu = cpu_ms(CLOCK_THREAD_CPUTIME_ID) - cpu_start;
        const double wall = now_ms() - wall_start;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const std::vector<double> arrivals = clock.take();
        app.output.stop_output();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        clock.take();  // the blackout burst

        const double period = 1000.0 / fps;
        std::vector<double> deviations;
        for (std::size_t i = 1; i < arrivals.size(); ++i) {
            deviations.push_back(std::fabs(arrivals[i] - arrivals[i - 1] - period));
        }
        const double span = arrivals.size() > 1 ? arrivals.back() - arrivals.front() : 0.0;
        const double delivered = span > 0 ? 1000.0 * static_cast<double>(arrivals.size() - 1) / span : 0.0;
        std::printf("%-5d %-8zu %-10.4f %-10.3f %-10.3f %-10.3f %.2f%%\n", fps, arrivals.size(), delivered / fps,
                    percentile(deviations, 50), percentile(deviations, 99),
                    deviations.empty() ? 0.0 : *std::max_element(deviations.begin(), deviations.end()),
                    100.0 * cpu / wall);
    }
    std::printf(
        "rate: delivered / configured; dev: |inter-arrival - 1000/fps| in ms; "
        "cpu: the event-loop thread's CPU time as a share of one core\n");
    app.close();
    return 0;
}
