#pragma once
// ArtDmx packets (Art-Net protocol revision 14): the only Art-Net operation the console
// sends.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/constants.h"

namespace orvane {

inline constexpr std::size_t ARTDMX_HEADER_SIZE = 18;
inline constexpr std::size_t ARTDMX_FULL_SIZE = ARTDMX_HEADER_SIZE + DMX_SLOTS;

// At most 512 slots are kept, short data is padded to 2 bytes and odd data to an even
// count, as receivers require.
std::vector<std::uint8_t> make_artdmx_packet(int universe, std::span<const std::uint8_t> dmx, int sequence = 0,
                                             int physical = 0);

// The same packet for a full 512-slot frame, without touching the heap: the frame loop
// encodes one of these per tick.
using ArtDmxFrame = std::array<std::uint8_t, ARTDMX_FULL_SIZE>;
void encode_artdmx_frame(ArtDmxFrame& out, int universe, std::span<const std::uint8_t, DMX_SLOTS> dmx, int sequence = 0,
                         int physical = 0);

}  // namespace orvane
