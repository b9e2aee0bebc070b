#pragma once
// A real UDP receiver on 127.0.0.1 for tests: catches the ArtDmx datagrams the engine
// sends and decodes them, checking every header byte on the way.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace orvane::testing {

struct ArtDmx {
    int sequence = 0;
    int physical = 0;
    int universe = 0;
    std::vector<std::uint8_t> data;
};

// The ArtDmx fields of a datagram; throws when any fixed byte or the length is wrong.
inline ArtDmx decode_artdmx(const std::vector<std::uint8_t>& packet) {
    static constexpr std::uint8_t HEADER[] = {'A', 'r', 't', '-', 'N', 'e', 't', 0, 0x00, 0x50, 0x00, 0x0E};
    if (packet.size() < 18) throw std::runtime_error("datagram shorter than an ArtDmx header");
    if (std::memcmp(packet.data(), HEADER, sizeof HEADER) != 0) throw std::runtime_error("bad ID, OpCode or ProtVer");
    ArtDmx out;
    out.sequence = packet[12];
    out.physical = packet[13];
    out.universe = packet[14] | (packet[15] << 8);
    const std::size_t length = (static_cast<std::size_t>(packet[16]) << 8) | packet[17];
    if (length != packet.size() - 18) throw std::runtime_error("Length does not match the datagram");
    out.data.assign(packet.begin() + 18, packet.end());
    return out;
}

class ArtNetReceiver {
public:
    // port 0: an ephemeral port of its own, so parallel tests never share one.
    explicit ArtNetReceiver(int port = 0) {
        fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (fd_ < 0) throw std::runtime_error("receiver socket");
        // Room for a few hundred frames between drains.
        const int buffer = 4 << 20;
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUFFORCE, &buffer, sizeof buffer);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            throw std::runtime_error("receiver bind");
        }
        socklen_t size = sizeof address;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size);
        port_ = ntohs(address.sin_port);
    }
    ~ArtNetReceiver() { ::close(fd_); }
    ArtNetReceiver(const ArtNetReceiver&) = delete;
    ArtNetReceiver& operator=(const ArtNetReceiver&) = delete;

    int port() const { return port_; }

    // Every datagram that has arrived; waits up to wait_ms for the first one only when
    // at_least > 0 and until at_least have arrived.
    std::vector<std::vector<std::uint8_t>> receive_raw(std::size_t at_least = 0, int wait_ms = 2000) {
        std::vector<std::vector<std::uint8_t>> out;
        while (true) {
            pollfd p{fd_, POLLIN, 0};
            const int timeout = out.size() < at_least ? wait_ms : 0;
            if (::poll(&p, 1, timeout) <= 0) break;
            std::vector<std::uint8_t> buffer(2048);
            const ssize_t n = ::recv(fd_, buffer.data(), buffer.size(), 0);
            if (n < 0) break;
            buffer.resize(static_cast<std::size_t>(n));
            out.push_back(std::move(buffer));
        }
        return out;
    }

    std::vector<ArtDmx> receive(std::size_t at_least = 0, int wait_ms = 2000) {
        std::vector<ArtDmx> out;
        for (const auto& packet : receive_raw(at_least, wait_ms)) out.push_back(decode_artdmx(packet));
        return out;
    }

    // The data of the one frame expected now.
    std::vector<std::uint8_t> one_frame() {
        const auto frames = receive(1);
        if (frames.size() != 1) throw std::runtime_error("expected one frame, got " + std::to_string(frames.size()));
        return frames[0].data;
    }

private:
    int fd_ = -1;
    int port_ = 0;
};

}  // namespace orvane::testing
