#include "core/node_finder.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "core/guarded.h"

namespace orvane {
namespace {

std::string system_error(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

int bound_port(int fd) {
    sockaddr_in address{};
    socklen_t size = sizeof address;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) return 0;
    return ntohs(address.sin_port);
}

}  // namespace

NodeFinder::NodeFinder(Scheduler& scheduler) : scheduler_(scheduler) {}

NodeFinder::~NodeFinder() {
    cancel();
}

bool NodeFinder::find(const std::string& target_ip, std::function<void(const NodeSearch&)> on_done,
                      std::string& error) {
    cancel();
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(static_cast<std::uint16_t>(poll_port));
    if (::inet_pton(AF_INET, target_ip.c_str(), &target.sin_addr) != 1) {
        error = "Not an IPv4 address: " + target_ip;
        return false;
    }
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        error = system_error("Cannot open a socket");
        return false;
    }
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    // No address reuse: sharing 6454 with a node program on this machine would take
    // replies meant for it.
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    local.sin_port = htons(static_cast<std::uint16_t>(reply_port));
    std::string note;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
        if (reply_port == 0 || errno != EADDRINUSE) {
            error = system_error("Cannot listen for replies");
            ::close(fd);
            return false;
        }
        local.sin_port = 0;
        if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
            error = system_error("Cannot listen for replies");
            ::close(fd);
            return false;
        }
        note = "Port " + std::to_string(reply_port) + " is in use by another program; listened on port " +
               std::to_string(bound_port(fd)) + ", where only some nodes answer.";
    }
    const auto poll = make_artpoll_packet();
    if (::sendto(fd, poll.data(), poll.size(), 0, reinterpret_cast<sockaddr*>(&target), sizeof target) !=
        static_cast<ssize_t>(poll.size())) {
        error = system_error("ArtPoll send failed");
        ::close(fd);
        return false;
    }
    socket_ = fd;
    found_ = NodeSearch{{}, note};
    overflow_ = false;
    on_done_ = std::move(on_done);
    deadline_ = scheduler_.monotonic_ms() + listen_ms;
    drain_after_id_ = scheduler_.after(std::min(drain_every_ms, listen_ms), [this] {
        drain_after_id_ = 0;
        drain();
    });
    return true;
}

void NodeFinder::drain() {
    if (socket_ < 0) return;
    ignoring_failures([&] {
        std::uint8_t buffer[1024];
        while (true) {
            sockaddr_in from{};
            socklen_t size = sizeof from;
            const ssize_t n = ::recvfrom(socket_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &size);
            if (n < 0) break;  // nothing more queued (or an error the next drain meets again)
            char source[INET_ADDRSTRLEN] = {};
            ::inet_ntop(AF_INET, &from.sin_addr, source, sizeof source);
            const auto node =
                parse_artpollreply(std::span<const std::uint8_t>(buffer, static_cast<std::size_t>(n)), source);
            if (node && !merge_node(found_.nodes, *node)) overflow_ = true;
        }
    });
    const double left = deadline_ - scheduler_.monotonic_ms();
    if (left <= 0) {
        finish();
        return;
    }
    drain_after_id_ = scheduler_.after(std::min(drain_every_ms, left), [this] {
        drain_after_id_ = 0;
        drain();
    });
}

void NodeFinder::finish() {
    close_socket();
    NodeSearch result = std::move(found_);
    found_ = {};
    if (overflow_) {
        const std::string more = "More nodes answered than the " + std::to_string(MAX_LISTED_NODES) + " listed.";
        result.note = result.note.empty() ? more : result.note + " " + more;
    }
    if (auto done = std::move(on_done_)) {
        on_done_ = nullptr;
        ignoring_failures([&] { done(result); });
    }
}

void NodeFinder::cancel() {
    on_done_ = nullptr;
    close_socket();
    found_ = {};
}

void NodeFinder::close_socket() {
    if (drain_after_id_) scheduler_.cancel(drain_after_id_);
    drain_after_id_ = 0;
    if (socket_ >= 0) ::close(socket_);
    socket_ = -1;
}

}  // namespace orvane
