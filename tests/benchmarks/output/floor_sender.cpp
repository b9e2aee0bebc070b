// The machine's floor for frame timing: the least a sender can do. It sleeps to absolute
// deadlines (whole periods from one origin, as the frame stream counts them) and sends
// one 530-byte datagram (the size of an Art-Net DMX frame) to 127.0.0.1 at each. With
// "fifo" it first takes SCHED_FIFO 20, the priority the console asks for; it says on
// stderr whether it got it.
//
//   floor_sender PORT FPS SECONDS [fifo]
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

namespace {

constexpr int PRIORITY = 20;
constexpr std::size_t DATAGRAM = 530;

timespec plus_ns(timespec t, long long ns) {
    const long long total = t.tv_nsec + ns;
    t.tv_sec += static_cast<time_t>(total / 1000000000LL);
    t.tv_nsec = static_cast<long>(total % 1000000000LL);
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: floor_sender PORT FPS SECONDS [fifo]\n");
        return 2;
    }
    const int port = std::stoi(argv[1]);
    const int fps = std::stoi(argv[2]);
    const double seconds = std::stod(argv[3]);
    if (argc > 4 && std::string(argv[4]) == "fifo") {
        sched_param param{};
        param.sched_priority = PRIORITY;
        if (::sched_setscheduler(0, SCHED_FIFO, &param) == 0) {
            std::fprintf(stderr, "floor: SCHED_FIFO %d\n", PRIORITY);
        } else {
            std::fprintf(stderr, "floor: SCHED_FIFO refused (%s): ordinary priority\n", std::strerror(errno));
        }
    } else {
        std::fprintf(stderr, "floor: ordinary priority\n");
    }
    ::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);  // as the frame stream does

    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<std::uint16_t>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    char datagram[DATAGRAM] = {};
    std::memcpy(datagram, "Art-Net", 8);

    const long long period_ns = 1000000000LL / fps;
    const long long frames = static_cast<long long>(seconds * fps);
    timespec origin{};
    ::clock_gettime(CLOCK_MONOTONIC, &origin);
    for (long long n = 1; n <= frames; ++n) {
        const timespec deadline = plus_ns(origin, n * period_ns);
        while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
        }
        ::sendto(fd, datagram, sizeof datagram, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    }
    ::close(fd);
    return 0;
}
