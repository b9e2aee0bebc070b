/*
 * Sends frames through an ArtNetSender to a loopback receiver and checks what arrives: slot
 * values, universe, sequence numbers, and the errors raised for bad addresses. The fixture points
 * the sender at the receiver's port, so each test reads back its own datagrams. The sequence is
 * state kept in the sender: it starts at 1, moves on with a sent frame and stays put when a send
 * throws.
 */
#include "core/artnet_sender.h"

#include <gtest/gtest.h>

#include "support/artnet_receiver.h"

namespace orvane {
namespace {

using testing::ArtNetReceiver;

class ArtNetSenderTest : public ::testing::Test {
protected:
    ArtNetSenderTest() { sender.port = receiver.port(); }
    ArtNetReceiver receiver;
    ArtNetSender sender;
};

TEST_F(ArtNetSenderTest, SendsOneDatagramWithTheCurrentSequence) {
    std::vector<int> values(512, 0);
    values[0] = 10;
    values[511] = 20;
    sender.send("127.0.0.1", 3, values);
    const auto frames = receiver.receive(1);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].sequence, 1);
    EXPECT_EQ(frames[0].physical, 0);
    EXPECT_EQ(frames[0].universe, 3);
    ASSERT_EQ(frames[0].data.size(), 512u);
    EXPECT_EQ(frames[0].data[0], 10);
    EXPECT_EQ(frames[0].data[511], 20);
    EXPECT_EQ(sender.sequence, 2);
}

TEST_F(ArtNetSenderTest, ValuesAreClampedAndUnreadableOnesSendZero) {
    // 300 is clamped to 255 and -4 to 0, 12.7 is cut to 12, the text "40" is read as a number, and
    // "abc" and null go out as 0.
    sender.send("127.0.0.1", 0, Json::array({300, -4, "abc", 12.7, "40", nullptr}));
    const auto frame = receiver.one_frame();
    EXPECT_EQ(frame, (std::vector<std::uint8_t>{255, 0, 0, 12, 40, 0}));
    sender.send("127.0.0.1", 0, std::vector<int>{999, -999, 7});
    // Three values arrive as four bytes: Art-Net wants an even data length, so a zero slot is
    // added.
    EXPECT_EQ(receiver.one_frame(), (std::vector<std::uint8_t>{255, 0, 7, 0}));
}

TEST_F(ArtNetSenderTest, SequenceRunsOneTo255AndNeverSendsZero) {
    const std::array<std::uint8_t, DMX_SLOTS> zeros{};
    std::vector<int> seen;
    for (int i = 0; i < 300; ++i) {
        sender.send_frame("127.0.0.1", 0, zeros);
        for (const auto& frame : receiver.receive(1)) seen.push_back(frame.sequence);
    }
    ASSERT_EQ(seen.size(), 300u);
    // Sequence 0 tells an Art-Net receiver that ordering is off, so the count wraps from 255 to 1:
    // i = 254 expects 255 and i = 255 expects 1.
    for (std::size_t i = 0; i < seen.size(); ++i) ASSERT_EQ(seen[i], static_cast<int>(i % 255) + 1) << i;
}

TEST_F(ArtNetSenderTest, BadAddressesRaiseReadableTextsAndKeepTheSequence) {
    const std::array<std::uint8_t, DMX_SLOTS> zeros{};
    for (const char* ip : {"", "300.1.1.1", "not-an-ip", " 127.0.0.1", "1.2.3"}) {
        try {
            sender.send_frame(ip, 0, zeros);
            ADD_FAILURE() << "sent to '" << ip << "'";
        } catch (const ArtNetError& e) {
            EXPECT_NE(std::string(e.what()).find("address"), std::string::npos) << e.what();
        }
        EXPECT_EQ(sender.sequence, 1) << ip;
    }
    EXPECT_TRUE(receiver.receive().empty());
}

}  // namespace
}  // namespace orvane
