/*
 * Runs a node search against real UDP sockets on the loopback network while its two-second limit
 * runs on a fake clock. A typical test starts the search towards a test node's port, asks the
 * system which port the finder listens on, lets the node answer there and waits until a datagram
 * can be read. Only then does it move the fake time to 2000 ms, when the callback fills the
 * fixture's result. That order matters: fake time stands still between steps, so an answer must
 * already be waiting in the socket when the deadline is stepped over.
 */
#include "core/node_finder.h"

#include <gtest/gtest.h>

#include <optional>

#include "support/artnet_test_node.h"
#include "support/fake_scheduler.h"

namespace orvane {
namespace {

using testing::ArtNetTestNode;

class NodeFinderTest : public ::testing::Test {
protected:
    NodeFinderTest() {
        // Replies come to a free port of the finder's own, so tests never contend for 6454.
        finder.reply_port = 0;
    }

    // poll_port has to be set before find() starts the search. The outcome is returned as well
    // because EXPECT_TRUE does not end the test; callers wrap the call in ASSERT_TRUE to stop
    // there.
    bool start(int poll_port) {
        finder.poll_port = poll_port;
        std::string error;
        const bool ok = finder.find(
            "127.0.0.1", [this](const NodeSearch& search) { result = search; }, error);
        EXPECT_TRUE(ok) << error;
        return ok;
    }
    // With reply_port 0 the system picks the port at bind time, so it can be read only from the
    // socket, after start().
    int listening_port() const {
        sockaddr_in address{};
        socklen_t size = sizeof address;
        ::getsockname(finder.native_handle(), reinterpret_cast<sockaddr*>(&address), &size);
        return ntohs(address.sin_port);
    }

    testing::FakeScheduler scheduler;
    // Declared after the scheduler it is built with, so it is also destroyed first.
    NodeFinder finder{scheduler};
    // Empty until the callback has run, which keeps "not finished" apart from "finished with no
    // nodes".
    std::optional<NodeSearch> result;
};

TEST_F(NodeFinderTest, ListsTheNodesThatAnswerWithinTwoSeconds) {
    ArtNetTestNode node({"127.0.0.1", "Test node", "A node in the test", {0, 1}});
    ASSERT_TRUE(start(node.port()));
    ASSERT_TRUE(node.answer(listening_port()));
    ASSERT_TRUE(testing::readable(finder.native_handle()));
    scheduler.advance_ms(1999);
    EXPECT_FALSE(result) << "the list is given only once the two seconds are over";
    scheduler.advance_ms(1);
    ASSERT_TRUE(result);
    ASSERT_EQ(result->nodes.size(), 1u);
    EXPECT_EQ(result->nodes[0], (ArtNode{"127.0.0.1", "Test node", "A node in the test", {0, 1}}));
    EXPECT_EQ(result->note, "");
    EXPECT_FALSE(finder.searching());
    EXPECT_EQ(scheduler.pending_timers(), 0u);
}

TEST_F(NodeFinderTest, IgnoresGarbageAndListsAtMostTheCap) {
    // Entries are one per sender and bind index: two senders of 255 bind indices each.
    ArtNetTestNode node({"127.0.0.1", "x", "", {}});
    ArtNetTestNode other({"127.0.0.2", "y", "", {}}, "127.0.0.2");
    // Garbage of two kinds: three bytes, too short for an Art-Net header, and 300 bytes that are
    // long enough but lack its ID.
    std::vector<std::vector<std::uint8_t>> replies{{1, 2, 3}, std::vector<std::uint8_t>(300, 0xFF)};
    for (int bind = 1; bind <= 255; ++bind) {
        ArtNode group{"127.0.0.1", "n", "", {}};
        group.bind_index = bind;
        replies.push_back(make_artpollreply_packet(group));
    }
    ASSERT_TRUE(start(node.port()));
    ASSERT_TRUE(node.answer(listening_port(), replies));
    // Skips the two garbage entries; the same 255 bind indices from a second address make 510
    // distinct entries in all.
    other.send_to(listening_port(), std::vector<std::vector<std::uint8_t>>(replies.begin() + 2, replies.end()));
    // Wait for the last datagram: the count is whatever arrives, the cap holds regardless.
    ASSERT_TRUE(testing::readable(finder.native_handle()));
    scheduler.advance_ms(2000);
    ASSERT_TRUE(result);
    EXPECT_LE(result->nodes.size(), MAX_LISTED_NODES);
    if (result->nodes.size() == MAX_LISTED_NODES) {
        EXPECT_NE(result->note.find("More nodes answered"), std::string::npos) << result->note;
    }
}

// Whatever a reply writes about itself, the node listed is the address it came from;
// what it claims is kept beside it, and replies merge by sender and bind index.
TEST_F(NodeFinderTest, ListsTheSenderAndKeepsAnyClaimApart) {
    ArtNetTestNode node({"127.0.0.1", "x", "", {}});
    std::vector<std::vector<std::uint8_t>> replies;
    for (const auto& [claim, bind] : std::vector<std::pair<const char*, int>>{
             {"8.8.8.8", 1}, {"255.255.255.255", 2}, {"127.0.0.1", 3}, {"10.0.0.1", 1}}) {
        ArtNode spoof{"127.0.0.1", "Spoof", "", {bind}, claim};
        spoof.bind_index = bind;
        replies.push_back(make_artpollreply_packet(spoof));
    }
    ASSERT_TRUE(start(node.port()));
    ASSERT_TRUE(node.answer(listening_port(), replies));
    ASSERT_TRUE(testing::readable(finder.native_handle()));
    scheduler.advance_ms(2000);
    ASSERT_TRUE(result);
    ASSERT_EQ(result->nodes.size(), 3u);
    for (const ArtNode& listed : result->nodes) EXPECT_EQ(listed.ip, "127.0.0.1");
    EXPECT_EQ(result->nodes[0].claimed_ip, "8.8.8.8");
    EXPECT_EQ(result->nodes[0].universes, (std::vector<int>{1}));
    EXPECT_EQ(result->nodes[1].claimed_ip, "255.255.255.255");
    EXPECT_EQ(result->nodes[1].bind_index, 2);
    EXPECT_EQ(result->nodes[2].claimed_ip, "");
}

TEST_F(NodeFinderTest, RefusesWhatIsNotAnAddressAndForgetsACancelledSearch) {
    std::string error;
    // Short forms are refused too: 1.2.3 is something inet_aton would accept.
    for (const char* bad : {"", "300.1.1.1", "node.local", "1.2.3"}) {
        EXPECT_FALSE(finder.find(
            bad, [](const NodeSearch&) {}, error))
            << bad;
        EXPECT_FALSE(error.empty());
    }
    ArtNetTestNode node({"127.0.0.1", "x", "", {}});
    ASSERT_TRUE(start(node.port()));
    finder.cancel();
    // Well past the 2000 ms limit: a timer left over by cancel() would have run the callback by
    // now.
    scheduler.advance_ms(5000);
    EXPECT_FALSE(result);
    EXPECT_EQ(scheduler.pending_timers(), 0u);
}

TEST_F(NodeFinderTest, ListsNothingWhenNobodyAnswers) {
    ArtNetTestNode silent({"127.0.0.1", "x", "", {}});
    ASSERT_TRUE(start(silent.port()));
    // Nothing calls answer(), so the deadline alone ends the search, and the callback still comes,
    // with an empty list.
    scheduler.advance_ms(2000);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->nodes.empty());
}

TEST_F(NodeFinderTest, ListensElsewhereWhenTheReplyPortIsTaken) {
    ArtNetTestNode holder({"127.0.0.1", "x", "", {}});
    // No SO_REUSEADDR on the holder: the finder's bind to its port must fail.
    finder.reply_port = holder.port();
    ArtNetTestNode node({"127.0.0.1", "Node", "", {3}});
    ASSERT_TRUE(start(node.port()));
    EXPECT_NE(listening_port(), holder.port());
    ASSERT_TRUE(node.answer(listening_port()));
    ASSERT_TRUE(testing::readable(finder.native_handle()));
    scheduler.advance_ms(2000);
    ASSERT_TRUE(result);
    ASSERT_EQ(result->nodes.size(), 1u);
    EXPECT_NE(result->note.find("in use"), std::string::npos) << result->note;
}

// A node program on this computer (OLA) holds 6454, lets others share it, and answers a
// poll by sending to 6454 of the poll's address: itself. The poll still reaches it, and
// its answer reaches the finder.
TEST_F(NodeFinderTest, SharesTheReplyPortWithANodeProgramThatHoldsIt) {
    const int holder = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(holder, 0);
    const int on = 1;
    ASSERT_EQ(::setsockopt(holder, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on), 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    ASSERT_EQ(::bind(holder, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t size = sizeof address;
    ::getsockname(holder, reinterpret_cast<sockaddr*>(&address), &size);
    const int port = ntohs(address.sin_port);
    finder.reply_port = port;
    ASSERT_TRUE(start(port));
    ASSERT_GE(finder.reply_handle(), 0);

    ASSERT_TRUE(testing::readable(holder)) << "the poll reached the program holding the port";
    std::uint8_t buffer[64];
    ASSERT_EQ(::recv(holder, buffer, sizeof buffer, 0), static_cast<ssize_t>(ARTPOLL_SIZE));
    EXPECT_TRUE(is_artpoll(std::span<const std::uint8_t>(buffer, ARTPOLL_SIZE)));
    const auto reply = make_artpollreply_packet({"127.0.0.1", "Beside OLA", "", {2}});
    sockaddr_in self{};
    self.sin_family = AF_INET;
    self.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    self.sin_port = htons(static_cast<std::uint16_t>(port));
    // Goes to the shared port on loopback: a unicast datagram reaches one of the sockets bound
    // there, and the checks below need that to be the finder's, with nothing left for the holder.
    ASSERT_EQ(::sendto(holder, reply.data(), reply.size(), 0, reinterpret_cast<sockaddr*>(&self), sizeof self),
              static_cast<ssize_t>(reply.size()));
    ASSERT_TRUE(testing::readable(finder.reply_handle()));
    scheduler.advance_ms(2000);
    ASSERT_TRUE(result);
    ASSERT_EQ(result->nodes.size(), 1u);
    EXPECT_EQ(result->nodes[0].short_name, "Beside OLA");
    EXPECT_NE(result->note.find("in use by another program"), std::string::npos) << result->note;
    EXPECT_NE(result->note.find("its own answer is listed"), std::string::npos) << result->note;
    EXPECT_FALSE(testing::readable(holder, 0)) << "the answer went to the finder, not back to the program";
    ::close(holder);
}

}  // namespace
}  // namespace orvane
