#pragma once
// A small Art-Net node on 127.0.0.1 for tests: it answers each ArtPoll with the
// ArtPollReply of the node it plays, sent to the poller's address at the reply port (6454
// on a real network; the test names the port its poller listens on).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "core/artpoll.h"

namespace orvane::testing {

class ArtNetTestNode {
public:
    // bind_ip: any loopback address (127.x.x.x), for replies from more than one sender.
    explicit ArtNetTestNode(ArtNode node, const char* bind_ip = "127.0.0.1") : node_(std::move(node)) {
        fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (fd_ < 0) throw std::runtime_error("test node socket");
        sockaddr_in address{};
        address.sin_family = AF_INET;
        if (::inet_pton(AF_INET, bind_ip, &address.sin_addr) != 1) throw std::runtime_error("test node address");
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            throw std::runtime_error("test node bind");
        }
        socklen_t size = sizeof address;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size);
        port_ = ntohs(address.sin_port);
    }
    ~ArtNetTestNode() { ::close(fd_); }
    ArtNetTestNode(const ArtNetTestNode&) = delete;
    ArtNetTestNode& operator=(const ArtNetTestNode&) = delete;

    int port() const { return port_; }

    // Waits up to wait_ms for one poll and answers it with each of replies (the node's
    // own reply when none are given). Returns whether a poll came; other datagrams are
    // read and ignored, as a node does.
    bool answer(int reply_port, const std::vector<std::vector<std::uint8_t>>& replies = {}, int wait_ms = 2000) {
        while (true) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, wait_ms) <= 0) return false;
            std::uint8_t buffer[1024];
            sockaddr_in from{};
            socklen_t size = sizeof from;
            const ssize_t n = ::recvfrom(fd_, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr*>(&from), &size);
            if (n <= 0 || !is_artpoll(std::span<const std::uint8_t>(buffer, static_cast<std::size_t>(n)))) continue;
            polls_seen++;
            from.sin_port = htons(static_cast<std::uint16_t>(reply_port));
            const auto own = make_artpollreply_packet(node_);
            for (const auto& reply : replies.empty() ? std::vector<std::vector<std::uint8_t>>{own} : replies) {
                ::sendto(fd_, reply.data(), reply.size(), 0, reinterpret_cast<sockaddr*>(&from), sizeof from);
            }
            return true;
        }
    }

    // Sends replies to 127.0.0.1:port unasked, as a node announcing itself would.
    void send_to(int port, const std::vector<std::vector<std::uint8_t>>& replies) {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        to.sin_port = htons(static_cast<std::uint16_t>(port));
        for (const auto& reply : replies) {
            ::sendto(fd_, reply.data(), reply.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
        }
    }

    int polls_seen = 0;

private:
    ArtNode node_;
    int fd_ = -1;
    int port_ = 0;
};

// Waits until fd has a datagram to read (or wait_ms passed): loopback delivery is not
// promised to be complete when the sender returns.
inline bool readable(int fd, int wait_ms = 2000) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, wait_ms) > 0;
}

}  // namespace orvane::testing
