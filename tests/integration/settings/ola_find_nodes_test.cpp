// Find Nodes against a real Art-Net node: OLA in a network namespace of its own, polled
// by unicast over a veth pair (tests/integration/settings/in_veth_with_olad.sh). Replies
// come to port 6454, which only the finder holds in its namespace.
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

}  // namespace
}  // namespace orvane
