/*
 * Checks Art-Net discovery on plain byte vectors: building a poll, parsing replies and merging the
 * parsed nodes into a list. The parser tests build a valid reply from an ArtNode, overwrite or cut
 * bytes at fixed offsets and parse the result. A node's address is that of the sender handed in
 * beside the datagram; the address written inside the reply is used only when no sender is given.
 * Merging then works on the parsed address together with the bind index.
 */
#include "core/artpoll.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/ipv4.h"

namespace orvane {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes reply_of(const ArtNode& node) {
    return make_artpollreply_packet(node);
}

TEST(ArtPoll, IsTheFourteenByteRevisionFourteenPoll) {
    const auto poll = make_artpoll_packet();
    // The ID with its closing NUL, then the opcode 0x2000 low byte first, then protocol version 14
    // high byte first, and two zero bytes.
    const std::uint8_t want[] = {'A', 'r', 't', '-', 'N', 'e', 't', 0, 0x00, 0x20, 0, 14, 0, 0};
    EXPECT_EQ(0, std::memcmp(poll.data(), want, sizeof want));
    EXPECT_TRUE(is_artpoll(poll));
    EXPECT_FALSE(is_artpoll(reply_of({"10.0.0.2", "a", "b", {1}})));
}

TEST(ArtPollReply, RoundTripsANode) {
    // Both universes lie in net 1, sub-net 2, because a reply has one net and one sub-net for its
    // ports: 0x123 is net 1, sub-net 2, port 3.
    const ArtNode node{"10.0.0.7", "Stage L", "Stage left projector node", {0x123, 0x121}};
    const auto parsed = parse_artpollreply(reply_of(node));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(*parsed, node);
}

// Each case edits a well-formed reply and says what the parser must make of it.
TEST(ArtPollReply, TrustsNothingInTheDatagram) {
    const ArtNode base{"192.168.1.20", "Node", "Long node", {5}};
    struct Case {
        const char* what;
        std::function<void(Bytes&)> edit;
        std::optional<ArtNode> want;
    };
    // Offsets used by the edits: 10 to 13 the address, 18 net, 19 sub-net, 26 to 107 the short
    // name (18 bytes) and long name (64), 172 and 173 the port count, 174 the first port's type,
    // 190 its output universe. In the last case net keeps 7 bits and the other two keep 4 each:
    // 0xFF, 0xF2 and 0xF3 become 0x7F, 2 and 3, which gives 0x7F23.
    const std::vector<Case> cases = {
        {"empty", [](Bytes& b) { b.clear(); }, std::nullopt},
        {"one byte short of the output switches", [](Bytes& b) { b.resize(ARTPOLLREPLY_MIN_SIZE - 1); }, std::nullopt},
        {"an older, shorter reply", [](Bytes& b) { b.resize(ARTPOLLREPLY_MIN_SIZE); }, base},
        {"longer than any revision", [](Bytes& b) { b.resize(600, 0xEE); }, base},
        {"an ArtPoll", [](Bytes& b) { b[9] = 0x20; }, std::nullopt},
        {"a bad ID", [](Bytes& b) { b[0] = 'X'; }, std::nullopt},
        {"no address of its own: the sender's, with nothing claimed",
         [](Bytes& b) { std::fill(b.begin() + 10, b.begin() + 14, 0); }, base},
        {"names filling their fields without a NUL stop at the field",
         [](Bytes& b) { std::fill(b.begin() + 26, b.begin() + 108, 'Z'); },
         ArtNode{"192.168.1.20", std::string(18, 'Z'), std::string(64, 'Z'), {5}}},
        {"control and high bytes in a name", [](Bytes& b) { b[27] = 0x07, b[28] = 0xFF; },
         ArtNode{"192.168.1.20", "N??e", "Long node", {5}}},
        {"a port count above four", [](Bytes& b) { b[172] = 0x7F, b[173] = 0xFF; }, base},
        {"a port that does not output DMX", [](Bytes& b) { b[174] = 0x40; },
         ArtNode{"192.168.1.20", "Node", "Long node", {}}},
        {"net and sub-net bits above their width", [](Bytes& b) { b[18] = 0xFF, b[19] = 0xF2, b[190] = 0xF3; },
         ArtNode{"192.168.1.20", "Node", "Long node", {0x7F23}}},
    };
    for (const Case& c : cases) {
        Bytes bytes = reply_of(base);
        c.edit(bytes);
        EXPECT_EQ(parse_artpollreply(bytes, base.ip), c.want) << c.what;
    }
}

// The node is where its reply came from: what the reply says of itself is shown, never
// trusted, and an address no single host has is never a node.
TEST(ArtPollReply, TheSenderIsTheNodeAndAnyOtherClaimIsKeptApart) {
    struct Case {
        const char* sender;
        const char* claim;                                        // written inside the reply ("0.0.0.0": none)
        std::optional<std::pair<std::string, std::string>> want;  // ip, claimed_ip
    };
    using Want = std::pair<std::string, std::string>;
    // A claim is kept only when it differs from the sender and is not all zeros; even a broadcast
    // address is kept, since it is only shown. A sender that is broadcast, multicast, all zeros or
    // unreadable drops the reply. Without a sender the claim becomes the node's address, and then
    // it has to be a unicast one itself.
    for (const Case& c : std::initializer_list<Case>{
             {"127.0.0.1", "127.0.0.1", Want{"127.0.0.1", ""}},
             {"127.0.0.1", "8.8.8.8", Want{"127.0.0.1", "8.8.8.8"}},
             {"127.0.0.1", "255.255.255.255", Want{"127.0.0.1", "255.255.255.255"}},
             {"10.0.0.9", "0.0.0.0", Want{"10.0.0.9", ""}},
             {"255.255.255.255", "10.0.0.2", std::nullopt},
             {"224.0.0.5", "10.0.0.2", std::nullopt},
             {"0.0.0.0", "10.0.0.2", std::nullopt},
             {"not an address", "10.0.0.2", std::nullopt},
             {"", "10.0.0.2", Want{"10.0.0.2", ""}},
             {"", "255.255.255.255", std::nullopt},
             {"", "239.1.1.1", std::nullopt},
             {"", "0.0.0.0", std::nullopt},
         }) {
        ArtNode node{"10.0.0.1", "n", "", {1}};
        Bytes bytes = reply_of(node);
        const Ipv4 claim = *parse_ipv4(c.claim);
        // The claim is written straight into the bytes, over the address the packet was built
        // with, so the parser sees only the case's own.
        std::copy(claim.begin(), claim.end(), bytes.begin() + 10);
        const auto parsed = parse_artpollreply(bytes, c.sender);
        ASSERT_EQ(parsed.has_value(), c.want.has_value()) << c.sender << " claiming " << c.claim;
        // Past this point both optionals hold a value, which the dereferences of c.want below rely
        // on.
        if (!parsed) continue;
        EXPECT_EQ(parsed->ip, c.want->first) << c.sender << " claiming " << c.claim;
        EXPECT_EQ(parsed->claimed_ip, c.want->second) << c.sender << " claiming " << c.claim;
    }
}

TEST(ArtPollReply, ReadsTheBindIndex) {
    ArtNode node{"10.0.0.1", "n", "", {1}};
    node.bind_index = 3;
    EXPECT_EQ(parse_artpollreply(reply_of(node), "10.0.0.1")->bind_index, 3);
    Bytes zero = reply_of(node);
    // Offset 211 is the bind index. The reply cut to the minimum size further down ends before it,
    // so the parser has to fall back to 1 there without reading past the end.
    zero[211] = 0;
    EXPECT_EQ(parse_artpollreply(zero, "10.0.0.1")->bind_index, 1) << "0 is the first, as 1 is";
    Bytes older = reply_of(node);
    older.resize(ARTPOLLREPLY_MIN_SIZE);
    EXPECT_EQ(parse_artpollreply(older, "10.0.0.1")->bind_index, 1) << "a reply without one";
}

// Replies merge by sender and bind index: another sender claiming a listed address
// cannot shadow it, and one node's groups of outputs stay apart.
TEST(ArtPollReply, MergesBySenderAndBindIndex) {
    std::vector<ArtNode> nodes;
    ArtNode first{"10.0.0.1", "A", "", {1}};
    ArtNode spoof{"10.0.0.66", "Evil", "", {9}, "10.0.0.1"};
    ArtNode second_group{"10.0.0.1", "A", "", {5}, "", 2};
    ArtNode again{"10.0.0.1", "A", "", {2}, "10.9.9.9"};
    // The last reply carries a claim that the first does not, but has the same sender and bind
    // index, so it adds universe 2 to entry 0 and the list stays at three.
    for (const ArtNode& node : {first, spoof, second_group, again}) EXPECT_TRUE(merge_node(nodes, node));
    ASSERT_EQ(nodes.size(), 3u);
    EXPECT_EQ(nodes[0], (ArtNode{"10.0.0.1", "A", "", {1, 2}}));
    EXPECT_EQ(nodes[1], spoof);
    EXPECT_EQ(nodes[2], second_group);
}

TEST(ArtPollReply, MergesRepliesOfOneNodeAndStopsAtTheCap) {
    std::vector<ArtNode> nodes;
    EXPECT_TRUE(merge_node(nodes, {"10.0.0.1", "A", "", {1}}));
    EXPECT_TRUE(merge_node(nodes, {"10.0.0.1", "A", "Long A", {2, 1}}));
    ASSERT_EQ(nodes.size(), 1u);
    // Universe 1 arrived twice and 2 came ahead of it, yet the entry ends as {1, 2}. The long name
    // missing from the first reply is filled in by the second.
    EXPECT_EQ(nodes[0], (ArtNode{"10.0.0.1", "A", "Long A", {1, 2}}));
    // The text only has to be a distinct key here, not a valid address: i = 30 ends it in 3030.
    // The loop runs on the list's size, so the node already listed counts towards the cap.
    for (int i = 1; nodes.size() < MAX_LISTED_NODES; ++i) {
        merge_node(nodes, {"10.0.1." + std::to_string(i % 256) + std::to_string(i), "", "", {}});
    }
    EXPECT_FALSE(merge_node(nodes, {"10.9.9.9", "late", "", {}}));
    EXPECT_TRUE(merge_node(nodes, {"10.0.0.1", "A", "", {3}})) << "a listed node still gains its universes";
    EXPECT_EQ(nodes.size(), MAX_LISTED_NODES);
}

}  // namespace
}  // namespace orvane
