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

    bool start(int poll_port) {
        finder.poll_port = poll_port;
        std::string error;
        const bool ok = finder.find(
            "127.0.0.1", [this](const NodeSearch& search) { result = search; }, error);
        EXPECT_TRUE(ok) << error;
        return ok;
    }
    int listening_port() const {
        sockaddr_in address{};
        socklen_t size = sizeof address;
        ::getsockname(finder.native_handle(), reinterpret_cast<sockaddr*>(&address), &size);
        return ntohs(address.sin_port);
    }

    testing::FakeScheduler scheduler;
    NodeFinder finder{scheduler};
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
    ArtNetTestNode node({"127.0.0.1", "x", "", {}});
    std::vector<std::vector<std::uint8_t>> replies{{1, 2, 3}, std::vector<std::uint8_t>(300, 0xFF)};
    for (std::size_t i = 0; i < MAX_LISTED_NODES + 4; ++i) {
        replies.push_back(make_artpollreply_packet(
            {"10." + std::to_string(i / 256) + "." + std::to_string(i % 256) + ".1", "n", "", {}}));
    }
    ASSERT_TRUE(start(node.port()));
    ASSERT_TRUE(node.answer(listening_port(), replies));
    // Wait for the last datagram: the count is whatever arrives, the cap holds regardless.
    ASSERT_TRUE(testing::readable(finder.native_handle()));
    scheduler.advance_ms(2000);
    ASSERT_TRUE(result);
    EXPECT_LE(result->nodes.size(), MAX_LISTED_NODES);
    if (result->nodes.size() == MAX_LISTED_NODES) {
        EXPECT_NE(result->note.find("More nodes answered"), std::string::npos) << result->note;
    }
}

TEST_F(NodeFinderTest, RefusesWhatIsNotAnAddressAndForgetsACancelledSearch) {
    std::string error;
    for (const char* bad : {"", "300.1.1.1", "node.local", "1.2.3"}) {
        EXPECT_FALSE(finder.find(
            bad, [](const NodeSearch&) {}, error))
            << bad;
        EXPECT_FALSE(error.empty());
    }
    ArtNetTestNode node({"127.0.0.1", "x", "", {}});
    ASSERT_TRUE(start(node.port()));
    finder.cancel();
    scheduler.advance_ms(5000);
    EXPECT_FALSE(result);
    EXPECT_EQ(scheduler.pending_timers(), 0u);
}

TEST_F(NodeFinderTest, ListsNothingWhenNobodyAnswers) {
    ArtNetTestNode silent({"127.0.0.1", "x", "", {}});
    ASSERT_TRUE(start(silent.port()));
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

}  // namespace
}  // namespace orvane
