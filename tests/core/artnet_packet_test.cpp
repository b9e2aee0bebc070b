/*
 * Pins the byte layout of the packets that make_artdmx_packet builds: an 18-byte header followed
 * by the slot data. Separate tests cover the header, the limits of each numeric field and the
 * fitting of the data length, and the last holds encode_artdmx_frame to the same bytes.
 */
#include "core/artnet_packet.h"

#include <gtest/gtest.h>

#include <vector>

namespace orvane {
namespace {

TEST(ArtDmxPacket, FullFrameHeaderIsExact) {
    const std::vector<std::uint8_t> zeros(512, 0);
    const auto packet = make_artdmx_packet(0, zeros, 1);
    // 18 header bytes plus 512 slots.
    ASSERT_EQ(packet.size(), 530u);
    const std::vector<std::uint8_t> header(packet.begin(), packet.begin() + 18);
    EXPECT_EQ(header, (std::vector<std::uint8_t>{0x41, 0x72, 0x74, 0x2D, 0x4E, 0x65, 0x74, 0x00, 0x00, 0x50, 0x00, 0x0E,
                                                 0x01, 0x00, 0x00, 0x00, 0x02, 0x00}));
}

TEST(ArtDmxPacket, UniverseIsFifteenBitsLittleEndian) {
    struct Case {
        int universe;
        std::uint8_t low, high;
    };
    // 300 is 0x012C, so 0x2C goes first. 32768 has only the sixteenth bit set and becomes 0, while
    // -1 has every bit set and becomes 32767.
    for (const Case& c : {Case{1, 0x01, 0x00}, Case{300, 0x2C, 0x01}, Case{32767, 0xFF, 0x7F}, Case{32768, 0x00, 0x00},
                          Case{-1, 0xFF, 0x7F}}) {
        const auto packet = make_artdmx_packet(c.universe, std::vector<std::uint8_t>(512));
        EXPECT_EQ(packet[14], c.low) << c.universe;
        EXPECT_EQ(packet[15], c.high) << c.universe;
    }
}

TEST(ArtDmxPacket, DataIsCutPaddedAndEvened) {
    struct Case {
        std::size_t in, length;
    };
    for (const Case& c :
         {Case{3, 4}, Case{0, 2}, Case{1, 2}, Case{2, 2}, Case{511, 512}, Case{512, 512}, Case{600, 512}}) {
        std::vector<std::uint8_t> data(c.in);
        // Starts at 1 so that the first slots differ from zero padding; the value wraps to 0 at
        // slot 255.
        for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i + 1);
        const auto packet = make_artdmx_packet(0, data);
        ASSERT_EQ(packet.size(), 18 + c.length) << c.in;
        // The length is sent high byte first, the opposite of the universe.
        EXPECT_EQ((packet[16] << 8) | packet[17], static_cast<int>(c.length)) << c.in;
        for (std::size_t i = 0; i < c.length; ++i) {
            const std::uint8_t want = i < c.in ? static_cast<std::uint8_t>(i + 1) : 0;
            ASSERT_EQ(packet[18 + i], want) << c.in << " slot " << i;
        }
    }
}

TEST(ArtDmxPacket, SequenceAndPhysicalKeepTheirLowByte) {
    const auto packet = make_artdmx_packet(0, std::vector<std::uint8_t>(2), 0x1FE, 0x103);
    EXPECT_EQ(packet[12], 0xFE);
    EXPECT_EQ(packet[13], 0x03);
}

TEST(ArtDmxPacket, FrameEncoderMatchesThePacketBuilder) {
    std::array<std::uint8_t, DMX_SLOTS> dmx{};
    for (std::size_t i = 0; i < dmx.size(); ++i) dmx[i] = static_cast<std::uint8_t>(i * 7);
    ArtDmxFrame frame{};
    encode_artdmx_frame(frame, 300, dmx, 77);
    // Compared as whole vectors, so a difference in size fails as well as one in content.
    const auto packet = make_artdmx_packet(300, dmx, 77);
    EXPECT_EQ(std::vector<std::uint8_t>(frame.begin(), frame.end()), packet);
}

}  // namespace
}  // namespace orvane
