#pragma once
// Sends ArtDmx packets as UDP datagrams to port 6454 of a broadcast or unicast IPv4
// address. It only transmits; nothing is ever received on its socket.
#include <netinet/in.h>

#include <atomic>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "core/artnet_packet.h"
#include "core/constants.h"
#include "core/json.h"

namespace orvane {

// A datagram that could not be sent; the text is fit to show the operator.
class ArtNetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ArtNetSender {
public:
    // Opens the socket (broadcast allowed, left unbound so the system picks the source
    // port); it stays open until the sender is destroyed.
    ArtNetSender();
    ~ArtNetSender();
    ArtNetSender(const ArtNetSender&) = delete;
    ArtNetSender& operator=(const ArtNetSender&) = delete;

    // Each value is clamped to 0..255 (anything unreadable as a number gives 0). Throws
    // ArtNetError on a bad address or a socket failure; the sequence then stays put.
    void send(std::string_view ip, int universe, std::span<const int> values);
    void send(std::string_view ip, int universe, const std::vector<int>& values) {
        send(ip, universe, std::span<const int>(values));
    }
    void send(std::string_view ip, int universe, const Json& values);
    // The frame path: a full, already clamped universe, encoded without allocating.
    void send_frame(std::string_view ip, int universe, std::span<const std::uint8_t, DMX_SLOTS> frame);
    // Throws the ArtNetError a send to ip would throw for its address, sending nothing.
    static void check_target(std::string_view ip);

    // The next sequence number, 1..255; 0 (sequencing off) is never sent. Atomic so the
    // last-resort frames of a crashing process can continue it.
    std::atomic<int> sequence{1};
    // Art-Net's port; tests point it at a receiver of their own on loopback, from any
    // thread, before the first frame.
    std::atomic<int> port{ARTNET_PORT};
    // Every successful full frame also aims the last-resort zero frames at its address.
    bool aims_last_resort = false;

private:
    void send_slots(std::string_view ip, int universe, std::span<const std::uint8_t> slots);
    void send_datagram(std::string_view ip, const std::uint8_t* data, std::size_t size);

    int socket_ = -1;
    std::string open_error_;
    ArtDmxFrame frame_{};
    sockaddr_in last_address_{};
};

}  // namespace orvane
