#pragma once
// Finding Art-Net nodes: the ArtPoll the console sends and the ArtPollReply a node
// answers with. Replies come from the network, so reading one trusts nothing in it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace orvane {

inline constexpr std::size_t ARTPOLL_SIZE = 14;
// Everything up to and including the output switches; older nodes send no more.
inline constexpr std::size_t ARTPOLLREPLY_MIN_SIZE = 194;
inline constexpr std::size_t ARTPOLLREPLY_FULL_SIZE = 239;
inline constexpr std::size_t MAX_LISTED_NODES = 256;

// An ArtPoll asking every node to answer once (no reply on change, no diagnostics).
std::array<std::uint8_t, ARTPOLL_SIZE> make_artpoll_packet();

// True when the datagram is an ArtPoll (what a node must answer).
bool is_artpoll(std::span<const std::uint8_t> datagram);

struct ArtNode {
    // The address the reply came from: the one frames are sent to when it is picked.
    std::string ip;  // dotted quad
    std::string short_name;
    std::string long_name;
    // Port-Addresses (net, sub-net and universe, 0-32767) of the node's DMX outputs.
    std::vector<int> universes;
    // The address written inside the reply when it is not ip: shown beside it, marked,
    // never used. Anyone on the network can write any address there.
    std::string claimed_ip{};
    // Which of the node's replies this is: a node with more than four outputs answers
    // once per group of four, each with its own index (1 for the first).
    int bind_index = 1;
    bool operator==(const ArtNode&) const = default;
};

// The node an ArtPollReply from source_ip describes, or nothing when the datagram is
// not one, is cut short, or comes from an address no single host has (broadcast,
// multicast, 0.x.x.x). Names stop at their field's end or their first NUL; characters
// outside printable ASCII become '?'. Without a source (parsing bytes alone) the
// address inside the reply is taken.
std::optional<ArtNode> parse_artpollreply(std::span<const std::uint8_t> datagram, const std::string& source_ip = "");

// A reply as a node sends it (claiming claimed_ip when set, else ip): the test node and
// the parser's tests build theirs here.
std::vector<std::uint8_t> make_artpollreply_packet(const ArtNode& node);

// Adds node to nodes: a node already listed (same sender and bind index) gains the
// universes it did not list yet; a new one is appended while fewer than
// MAX_LISTED_NODES are listed. Returns false when the list was full and it was left out.
bool merge_node(std::vector<ArtNode>& nodes, const ArtNode& node);

}  // namespace orvane
