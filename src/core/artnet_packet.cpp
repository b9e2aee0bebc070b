/*
 * Encodes DMX slots as ArtDmx packets in two forms: a vector sized to the data, and a caller's
 * fixed array for a full frame. Both put the same header in front and copy the slots behind it.
 */
#include "core/artnet_packet.h"

#include <algorithm>
#include <cstring>

namespace orvane {
namespace {

// Needs room for 18 bytes at out. The port address goes low byte first but the length high byte
// first: universe 300 is written as 44, 1 and length 512 as 2, 0.
void write_header(std::uint8_t* out, int universe, std::size_t length, int sequence, int physical) {
    static constexpr std::uint8_t ID[8] = {'A', 'r', 't', '-', 'N', 'e', 't', 0};
    std::memcpy(out, ID, sizeof ID);
    out[8] = 0x00;  // OpCode 0x5000, little-endian
    out[9] = 0x50;
    out[10] = 0x00;  // protocol revision 14, big-endian
    out[11] = 14;
    out[12] = static_cast<std::uint8_t>(sequence & 0xFF);
    out[13] = static_cast<std::uint8_t>(physical & 0xFF);
    // The 15-bit Port-Address: any integer is reduced to its low 15 bits.
    const unsigned port_address = static_cast<unsigned>(universe) & 0x7FFFu;
    out[14] = static_cast<std::uint8_t>(port_address & 0xFF);
    out[15] = static_cast<std::uint8_t>(port_address >> 8);
    out[16] = static_cast<std::uint8_t>(length >> 8);
    out[17] = static_cast<std::uint8_t>(length & 0xFF);
}

}  // namespace

std::vector<std::uint8_t> make_artdmx_packet(int universe, std::span<const std::uint8_t> dmx, int sequence,
                                             int physical) {
    const std::size_t kept = std::min<std::size_t>(dmx.size(), DMX_SLOTS);
    // Three slots give length 4 and a packet of 22 bytes, the last one a zero from the vector's
    // fill. Empty data gives two zero slots.
    std::size_t length = std::max<std::size_t>(kept, 2);
    length += length % 2;
    std::vector<std::uint8_t> packet(ARTDMX_HEADER_SIZE + length, 0);
    write_header(packet.data(), universe, length, sequence, physical);
    std::copy_n(dmx.begin(), kept, packet.begin() + ARTDMX_HEADER_SIZE);
    return packet;
}

void encode_artdmx_frame(ArtDmxFrame& out, int universe, std::span<const std::uint8_t, DMX_SLOTS> dmx, int sequence,
                         int physical) {
    write_header(out.data(), universe, DMX_SLOTS, sequence, physical);
    std::copy(dmx.begin(), dmx.end(), out.begin() + ARTDMX_HEADER_SIZE);
}

}  // namespace orvane
