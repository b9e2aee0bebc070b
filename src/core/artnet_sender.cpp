/*
 * Sends DMX values as Art-Net datagrams over one UDP socket that lives as long as the sender. The
 * public send calls reduce their input to bytes and pass through send_slots, which picks the fixed
 * frame buffer for 512 slots or a packet of fitting size otherwise. Both paths end in
 * send_datagram, which checks the target, sends, and moves the shared sequence number on. Failures
 * to send surface as ArtNetError.
 */
#include "core/artnet_sender.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "core/constants.h"
#include "core/last_resort.h"
#include "core/value_functions.h"

namespace orvane {
namespace {

std::string system_error_text(int error) {
    return std::strerror(error) + std::string(" (errno ") + std::to_string(error) + ")";
}

// Only numeric addresses: a name lookup could block the interface thread for seconds on
// every frame of the loop.
sockaddr_in parse_target(std::string_view ip, int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    const std::string text(ip);
    if (text.empty()) throw ArtNetError("No target address set (expected an IPv4 address such as 192.168.1.50).");
    // inet_pton returns 1 only for a complete dotted address, so host names and partial addresses
    // end up here. It needs a terminated string, hence the copy of the view.
    if (inet_pton(AF_INET, text.c_str(), &address.sin_addr) != 1) {
        throw ArtNetError("Invalid target address \"" + text + "\" (expected an IPv4 address such as 192.168.1.50).");
    }
    return address;
}

// Cycles through 1 to 255: 254 gives 255, and 255 gives 1. Zero is skipped because in Art-Net it
// tells receivers that sequencing is off.
int next_sequence(int sequence) {
    const int next = (sequence + 1) % 256;
    return next == 0 ? 1 : next;
}

}  // namespace

// Does not throw when the socket fails: the reason is kept in open_error_ and thrown by the first
// send that needs the socket.
ArtNetSender::ArtNetSender() {
    socket_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
    if (socket_ < 0) {
        open_error_ = "Art-Net socket could not be opened: " + system_error_text(errno);
        return;
    }
    const int on = 1;
    // Without this option the system refuses datagrams to a broadcast address.
    if (::setsockopt(socket_, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0) {
        open_error_ = "Art-Net socket could not allow broadcast: " + system_error_text(errno);
        ::close(socket_);
        socket_ = -1;
    }
}

ArtNetSender::~ArtNetSender() {
    if (socket_ >= 0) {
        // Forgotten before the close, since the system may hand the same descriptor number to
        // something else afterwards.
        if (aims_last_resort) last_resort::forget(socket_);
        ::close(socket_);
    }
}

// Throws ArtNetError for an unusable address and sends nothing.
void ArtNetSender::check_target(std::string_view ip) {
    parse_target(ip, ARTNET_PORT);
}

void ArtNetSender::send_datagram(std::string_view ip, const std::uint8_t* data, std::size_t size) {
    const sockaddr_in address = parse_target(ip, port);
    if (socket_ < 0) throw ArtNetError(open_error_);
    // A refused entry throws before anything is sent, so the sequence and the last address stay as
    // they were.
    if (aims_last_resort && !last_resort::enter_send())
        throw ArtNetError("The console is ending; its last frames are out.");
    const ssize_t sent = ::sendto(socket_, data, size, 0, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    if (aims_last_resort) last_resort::leave_send();
    if (sent < 0) throw ArtNetError("Art-Net send to " + std::string(ip) + " failed: " + system_error_text(errno));
    if (static_cast<std::size_t>(sent) != size)
        throw ArtNetError("Art-Net send to " + std::string(ip) + " was cut short.");
    // Reached only after a complete send, so a failed datagram's number is used again by the next
    // one.
    sequence = next_sequence(sequence);
    last_address_ = address;
}

void ArtNetSender::send_frame(std::string_view ip, int universe, std::span<const std::uint8_t, DMX_SLOTS> frame) {
    encode_artdmx_frame(frame_, universe, frame, sequence, 0);
    send_datagram(ip, frame_.data(), frame_.size());
    // By now the sequence has already advanced: after a frame sent as 7, the number passed on is
    // 8.
    if (aims_last_resort) last_resort::aim(socket_, last_address_, universe, sequence);
}

void ArtNetSender::send_slots(std::string_view ip, int universe, std::span<const std::uint8_t> slots) {
    if (slots.size() == static_cast<std::size_t>(DMX_SLOTS)) {
        send_frame(ip, universe, slots.first<DMX_SLOTS>());
        return;
    }
    // Shorter data takes this path, which leaves the last_resort aim unchanged.
    const std::vector<std::uint8_t> packet = make_artdmx_packet(universe, slots, sequence, 0);
    send_datagram(ip, packet.data(), packet.size());
}

void ArtNetSender::send(std::string_view ip, int universe, std::span<const int> values) {
    std::vector<std::uint8_t> slots(std::min<std::size_t>(values.size(), DMX_SLOTS));
    // The clamp comes before the narrowing cast, which alone would turn 300 into 44.
    for (std::size_t i = 0; i < slots.size(); ++i) slots[i] = static_cast<std::uint8_t>(clamp(values[i]));
    send_slots(ip, universe, slots);
}

void ArtNetSender::send(std::string_view ip, int universe, const Json& values) {
    std::vector<std::uint8_t> slots;
    // Anything but an array leaves the slots empty, which still sends a packet with two zero
    // slots.
    if (values.is_array()) {
        slots.reserve(std::min<std::size_t>(values.size(), DMX_SLOTS));
        for (const Json& value : values) {
            if (slots.size() == static_cast<std::size_t>(DMX_SLOTS)) break;
            slots.push_back(static_cast<std::uint8_t>(clamp(value)));
        }
    }
    send_slots(ip, universe, slots);
}

}  // namespace orvane
