/*
 * Sends one ArtPoll over UDP and gathers the nodes that answer until a deadline, all through
 * scheduler timers and sockets that do not block. find opens the sockets, sends the poll and arms
 * the first drain; each drain empties the sockets into found_ and either arms the next one or
 * hands over to finish, which closes up and runs the callback. An open poll socket is what marks a
 * search as running, so success, failure and cancelling all go through close_sockets.
 */
#include "core/node_finder.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/guarded.h"

namespace orvane {
namespace {

// Reads errno, so it has to run before a close or any other call that may overwrite it.
std::string system_error(const char* what) {
    return std::string(what) + ": " + std::strerror(errno);
}

// The address bytes are copied as they stand, in network order, and only the port is swapped. An
// Ipv4{} gives the wildcard address when binding.
sockaddr_in socket_address(const Ipv4& ip, int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    std::memcpy(&address.sin_addr, ip.data(), ip.size());
    return address;
}

Ipv4 ip_of(const sockaddr_in& address) {
    Ipv4 ip{};
    std::memcpy(ip.data(), &address.sin_addr, ip.size());
    return ip;
}

// After a bind to port 0 this is the port the kernel chose; 0 means it could not be read.
int bound_port(int fd) {
    sockaddr_in address{};
    socklen_t size = sizeof address;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) return 0;
    return ntohs(address.sin_port);
}

int udp_socket() {
    // Non-blocking, because drain_socket reads until nothing is left and would otherwise hang the
    // interface thread.
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd >= 0) {
        // Without this option the kernel refuses a poll sent to a broadcast address.
        const int on = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
    }
    return fd;
}

bool bind_to(int fd, const Ipv4& ip, int port) {
    const sockaddr_in local = socket_address(ip, port);
    return ::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) == 0;
}

// The address this computer sends to target from, as the routing table picks it.
std::optional<Ipv4> local_address_towards(const Ipv4& target, int port) {
    const int fd = udp_socket();
    if (fd < 0) return std::nullopt;
    const sockaddr_in to = socket_address(target, port);
    sockaddr_in local{};
    socklen_t size = sizeof local;
    // Connecting a UDP socket sends nothing; it only makes the kernel choose a route and with it
    // the local address that getsockname then reads.
    const bool found = ::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0 &&
                       ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &size) == 0;
    ::close(fd);
    if (!found) return std::nullopt;
    return ip_of(local);
}

std::vector<Ipv4> local_broadcast_addresses() {
    std::vector<Ipv4> out;
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return out;
    for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        if (!entry->ifa_broadaddr || !entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET) continue;
        // On point-to-point links the same field holds the peer's address, so the flag decides
        // whether it is a broadcast address.
        if (!(entry->ifa_flags & IFF_BROADCAST)) continue;
        out.push_back(ip_of(*reinterpret_cast<const sockaddr_in*>(entry->ifa_broadaddr)));
    }
    ::freeifaddrs(list);
    return out;
}

}  // namespace

NodeFinder::NodeFinder(Scheduler& scheduler) : scheduler_(scheduler) {}

NodeFinder::~NodeFinder() {
    // The pending timer captures this and must not outlive the object.
    cancel();
}

bool NodeFinder::find(const std::string& target_ip, std::function<void(const NodeSearch&)> on_done,
                      std::string& error) {
    // Comes before the address check, so even a mistyped address ends the search that was running.
    cancel();
    const auto target = parse_ipv4(target_ip);
    if (!target) {
        error = "Not an IPv4 address: " + target_ip;
        return false;
    }
    // From a port of its own, so a node program on this computer keeps 6454.
    const int fd = udp_socket();
    if (fd < 0 || !bind_to(fd, Ipv4{}, 0)) {
        error = system_error("Cannot open a socket for the poll");
        if (fd >= 0) ::close(fd);
        return false;
    }
    // Stored before open_reply_socket, which reads this socket's port for its note; from here on
    // close_sockets is what closes it.
    poll_socket_ = fd;
    // The reply port opens before the poll leaves, so a quick answer waits in the socket's queue
    // until the first drain.
    const std::string note = reply_port > 0 ? open_reply_socket(*target) : "";
    const auto poll = make_artpoll_packet();
    const sockaddr_in to = socket_address(*target, poll_port);
    if (::sendto(fd, poll.data(), poll.size(), 0, reinterpret_cast<const sockaddr*>(&to), sizeof to) !=
        static_cast<ssize_t>(poll.size())) {
        error = system_error("ArtPoll send failed");
        close_sockets();
        return false;
    }
    broadcasts_ = local_broadcast_addresses();
    found_ = NodeSearch{{}, note};
    overflow_ = false;
    // Taken over only after the poll went out, so a failed find leaves no callback behind.
    on_done_ = std::move(on_done);
    deadline_ = scheduler_.monotonic_ms() + listen_ms;
    // With 50 and 2000 ms the first drain comes after 50 ms; a listen time of 20 ms would bring it
    // forward to 20.
    drain_after_id_ = scheduler_.after(std::min(drain_every_ms, listen_ms), [this] {
        drain_after_id_ = 0;
        drain();
    });
    return true;
}

// Port 6454 for the nodes that answer there: alone when it is free. When a node program
// on this computer holds it (and lets others share it), the finder shares it too, on
// the address its poll leaves from and connected to that program's own port: the kernel
// then hands the finder only what that program sends to itself, its reply, and leaves
// it the poll and everything else. Returns the note to show.
std::string NodeFinder::open_reply_socket(const Ipv4& target) {
    const std::string port = std::to_string(reply_port);
    int fd = udp_socket();
    if (fd >= 0 && bind_to(fd, Ipv4{}, reply_port)) {
        reply_socket_ = fd;
        return "";
    }
    // Saved at once, since the close below may change errno.
    const int bind_error = errno;
    if (fd >= 0) ::close(fd);
    if (bind_error != EADDRINUSE) return "Port " + port + " could not be opened: " + std::strerror(bind_error) + ".";
    const std::string taken =
        "Port " + port + " is in use by another program on this computer (an Art-Net node such as OLA?): ";
    const std::string others = "nodes elsewhere that answer to port " + port + " rather than to the poll's port (" +
                               std::to_string(bound_port(poll_socket_)) + ") are missed.";
    const auto local = local_address_towards(target, poll_port);
    fd = udp_socket();
    const int on = 1;
    // The option has to be set before the bind, or the shared port is refused.
    if (local && fd >= 0 && ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) == 0 &&
        bind_to(fd, *local, reply_port)) {
        const sockaddr_in holder = socket_address(*local, reply_port);
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&holder), sizeof holder) == 0) {
            reply_socket_ = fd;
            return taken + "its own answer is listed; " + others;
        }
    }
    // The socket may be bound but not connected here; left open, it could take datagrams meant for
    // the other program.
    if (fd >= 0) ::close(fd);
    return taken + "it is not listed, and " + others;
}

void NodeFinder::drain() {
    if (poll_socket_ < 0) return;
    // A failure while reading must not keep the search from reaching its deadline.
    ignoring_failures([&] {
        drain_socket(poll_socket_);
        if (reply_socket_ >= 0) drain_socket(reply_socket_);
    });
    // Measured after reading, so answers queued by the last drain still count. With 10 ms left the
    // next drain comes in 10, not 50.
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

// Each reply is the node at the address it came from; a broadcast address of this
// computer's networks never is one, whoever sent from it.
void NodeFinder::drain_socket(int fd) {
    std::uint8_t buffer[1024];
    while (true) {
        sockaddr_in from{};
        // Set anew for each datagram, because recvfrom overwrites it with the sender's address
        // length.
        socklen_t size = sizeof from;
        const ssize_t n = ::recvfrom(fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &size);
        if (n < 0) break;  // nothing more queued (or an error the next drain meets again)
        const Ipv4 source = ip_of(from);
        if (std::find(broadcasts_.begin(), broadcasts_.end(), source) != broadcasts_.end()) continue;
        const auto node =
            parse_artpollreply(std::span<const std::uint8_t>(buffer, static_cast<std::size_t>(n)), ipv4_text(source));
        // A false return means the list had no room for this node; finish turns that into a note.
        if (node && !merge_node(found_.nodes, *node)) overflow_ = true;
    }
}

void NodeFinder::finish() {
    close_sockets();
    NodeSearch result = std::move(found_);
    found_ = {};
    if (overflow_) {
        const std::string more = "More nodes answered than the " + std::to_string(MAX_LISTED_NODES) + " listed.";
        result.note = result.note.empty() ? more : result.note + " " + more;
    }
    // The callback leaves the member before it runs and the sockets are already closed, so it may
    // start a new find without this search clearing the new one's state.
    if (auto done = std::move(on_done_)) {
        on_done_ = nullptr;
        ignoring_failures([&] { done(result); });
    }
}

void NodeFinder::cancel() {
    on_done_ = nullptr;
    close_sockets();
    found_ = {};
}

// May be called at any time and repeatedly: the timer id goes back to 0 and the sockets to -1,
// which also makes searching() false.
void NodeFinder::close_sockets() {
    if (drain_after_id_) scheduler_.cancel(drain_after_id_);
    drain_after_id_ = 0;
    for (int* fd : {&poll_socket_, &reply_socket_}) {
        if (*fd >= 0) ::close(*fd);
        *fd = -1;
    }
}

}  // namespace orvane
