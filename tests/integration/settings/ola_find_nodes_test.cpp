// Find Nodes against a real Art-Net node: OLA in a network namespace of its own, polled
// by unicast over a veth pair (in_veth_with_olad.sh), where replies come to port 6454,
// which only the finder holds in its namespace; and OLA on the same computer, on
// loopback (in_loopback_with_olad.sh), holding 6454 itself.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "core/node_finder.h"
#include "support/artnet_test_node.h"
#include "support/fake_scheduler.h"
#include "support/peer_skip.h"

namespace orvane {
namespace {

TEST(OlaFindNodes, OlaAnswersTheUnicastPollAndIsListed) {
    if (const char* why = std::getenv("ORVANE_VETH_UNAVAILABLE")) ORVANE_PEER_MISSING("OLA over veth: " << why);
    const char* node_ip = std::getenv("ORVANE_VETH_NODE_IP");
    if (!node_ip) ORVANE_PEER_MISSING("not started by in_veth_with_olad.sh");
    testing::FakeScheduler scheduler;
    NodeFinder finder(scheduler);
    std::optional<NodeSearch> result;
    std::string error;
    // OLA may still be settling: a poll that finds nothing is repeated, up to five.
    for (int attempt = 0; attempt < 5 && (!result || result->nodes.empty()); ++attempt) {
        result.reset();
        ASSERT_TRUE(finder.find(
            node_ip, [&](const NodeSearch& search) { result = search; }, error))
            << error;
        testing::readable(finder.native_handle(), 2000);
        scheduler.advance_ms(2000);
        ASSERT_TRUE(result);
    }
    ASSERT_EQ(result->nodes.size(), 1u) << result->note;
    const ArtNode& node = result->nodes[0];
    EXPECT_EQ(node.ip, node_ip);
    EXPECT_EQ(node.short_name, "OrvaneTestOLA");
    EXPECT_EQ(node.long_name, "OLA in the Find Nodes test namespace");
    EXPECT_EQ(result->note, "") << "port 6454 is the finder's alone in its namespace";
}

// OLA answers a poll to port 6454 of the poll's sender, which is OLA's own port here:
// the finder shares it for the search and says so.
TEST(OlaFindNodes, OlaOnTheSameComputerIsListed) {
    if (const char* why = std::getenv("ORVANE_LOCAL_OLAD_UNAVAILABLE")) ORVANE_PEER_MISSING("local OLA: " << why);
    if (!std::getenv("ORVANE_LOCAL_OLAD")) ORVANE_PEER_MISSING("not started by in_loopback_with_olad.sh");
    testing::FakeScheduler scheduler;
    NodeFinder finder(scheduler);
    std::optional<NodeSearch> result;
    std::string error;
    for (int attempt = 0; attempt < 5 && (!result || result->nodes.empty()); ++attempt) {
        result.reset();
        ASSERT_TRUE(finder.find(
            "127.0.0.1", [&](const NodeSearch& search) { result = search; }, error))
            << error;
        ASSERT_GE(finder.reply_handle(), 0) << "6454 could not be shared with OLA";
        testing::readable(finder.reply_handle(), 2000);
        scheduler.advance_ms(2000);
        ASSERT_TRUE(result);
    }
    ASSERT_EQ(result->nodes.size(), 1u) << result->note;
    const ArtNode& node = result->nodes[0];
    EXPECT_EQ(node.ip, "127.0.0.1");
    EXPECT_EQ(node.claimed_ip, "");
    EXPECT_EQ(node.short_name, "OrvaneLocalOLA");
    EXPECT_EQ(node.long_name, "OLA on the same computer as the console");
    EXPECT_NE(result->note.find("Port 6454 is in use by another program"), std::string::npos) << result->note;
}

}  // namespace
}  // namespace orvane
