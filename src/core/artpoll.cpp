/*
 * Builds and reads the two packets of Art-Net discovery byte by byte at fixed offsets, and gathers
 * the nodes found. An ArtPoll from make_artpoll_packet is recognised at the other end by
 * is_artpoll; make_artpollreply_packet writes the answer from an ArtNode, and parse_artpollreply
 * turns such bytes back into one for merge_node to add to a list. Writer and reader share the
 * field offsets, so changing one moves the field for both. The functions keep no state between
 * calls.
 */
#include "core/artpoll.h"

#include <algorithm>
#include <cstring>

#include "core/ipv4.h"

namespace orvane {
namespace {

// The trailing 0 is part of the identifier, so all eight bytes are copied and compared.
constexpr std::uint8_t ART_ID[8] = {'A', 'r', 't', '-', 'N', 'e', 't', 0};
constexpr std::uint16_t OP_POLL = 0x2000;
constexpr std::uint16_t OP_POLL_REPLY = 0x2100;
constexpr std::uint8_t PROTOCOL_VERSION = 14;

// Field offsets of an ArtPollReply.
constexpr std::size_t IP_AT = 10;
constexpr std::size_t PORT_AT = 14;
constexpr std::size_t NET_AT = 18;
constexpr std::size_t SUB_AT = 19;
constexpr std::size_t SHORT_NAME_AT = 26;
constexpr std::size_t SHORT_NAME_SIZE = 18;
constexpr std::size_t LONG_NAME_AT = 44;
constexpr std::size_t LONG_NAME_SIZE = 64;
constexpr std::size_t NUM_PORTS_AT = 172;
constexpr std::size_t PORT_TYPES_AT = 174;
constexpr std::size_t SW_OUT_AT = 190;
constexpr std::size_t BIND_INDEX_AT = 211;
constexpr std::uint8_t PORT_OUTPUTS_DMX = 0x80;

// Checks the length first, so the comparison and the two opcode bytes stay inside the datagram.
// The opcode travels low byte first: 0x2100 must arrive as 0x00, then 0x21.
bool has_header(std::span<const std::uint8_t> datagram, std::uint16_t opcode) {
    return datagram.size() >= 10 && std::memcmp(datagram.data(), ART_ID, sizeof ART_ID) == 0 &&
           datagram[8] == (opcode & 0xFF) && datagram[9] == (opcode >> 8);
}

std::string field_text(std::span<const std::uint8_t> field) {
    std::string out;
    for (std::uint8_t byte : field) {
        if (byte == 0) break;
        out.push_back(byte >= 0x20 && byte < 0x7F ? static_cast<char>(byte) : '?');
    }
    return out;
}

// out must already hold zeros across the field, since only the text bytes are written. An 18-byte
// field takes at most 17 characters; longer text is cut.
void put_text(std::vector<std::uint8_t>& out, std::size_t at, std::size_t size, const std::string& text) {
    // The last byte of the field stays NUL, as the protocol asks.
    const std::size_t n = std::min(text.size(), size - 1);
    std::memcpy(out.data() + at, text.data(), n);
}

}  // namespace

std::array<std::uint8_t, ARTPOLL_SIZE> make_artpoll_packet() {
    std::array<std::uint8_t, ARTPOLL_SIZE> out{};
    std::memcpy(out.data(), ART_ID, sizeof ART_ID);
    out[8] = OP_POLL & 0xFF;
    out[9] = OP_POLL >> 8;
    out[10] = 0;
    out[11] = PROTOCOL_VERSION;
    out[12] = 0;  // flags: answer this poll only
    out[13] = 0;  // diagnostics priority: none asked for
    return out;
}

bool is_artpoll(std::span<const std::uint8_t> datagram) {
    return datagram.size() >= ARTPOLL_SIZE && has_header(datagram, OP_POLL);
}

std::optional<ArtNode> parse_artpollreply(std::span<const std::uint8_t> datagram, const std::string& source_ip) {
    // The minimum of 194 bytes covers the furthest fixed read, the fourth output switch at offset
    // 193, so only the bind index needs a length check of its own.
    if (datagram.size() < ARTPOLLREPLY_MIN_SIZE || !has_header(datagram, OP_POLL_REPLY)) return std::nullopt;
    ArtNode node;
    Ipv4 claimed{};
    std::copy_n(datagram.begin() + IP_AT, claimed.size(), claimed.begin());
    const bool unset = claimed == Ipv4{};
    node.ip = source_ip.empty() && !unset ? ipv4_text(claimed) : source_ip;
    const auto sender = parse_ipv4(node.ip);
    if (!sender || !is_unicast_ipv4(*sender)) return std::nullopt;
    if (!unset && claimed != *sender) node.claimed_ip = ipv4_text(claimed);
    node.short_name = field_text(datagram.subspan(SHORT_NAME_AT, SHORT_NAME_SIZE));
    node.long_name = field_text(datagram.subspan(LONG_NAME_AT, LONG_NAME_SIZE));
    // Older replies stop before the bind index; 0 there means the same as 1.
    if (datagram.size() > BIND_INDEX_AT) node.bind_index = std::max<int>(1, datagram[BIND_INDEX_AT]);
    const int net = datagram[NET_AT] & 0x7F;
    const int sub = datagram[SUB_AT] & 0x0F;
    // The count is a 16-bit value, high byte first. The cap of 4 keeps the loop inside the
    // four-entry port arrays whatever the packet says.
    const int ports = std::min<int>(4, (datagram[NUM_PORTS_AT] << 8) | datagram[NUM_PORTS_AT + 1]);
    for (int i = 0; i < ports; ++i) {
        if (!(datagram[PORT_TYPES_AT + static_cast<std::size_t>(i)] & PORT_OUTPUTS_DMX)) continue;
        // Net 1, sub-net 2 and switch 3 give 256 + 32 + 3 = 291. The masks keep the result within
        // 0-32767.
        const int universe = (net << 8) | (sub << 4) | (datagram[SW_OUT_AT + static_cast<std::size_t>(i)] & 0x0F);
        if (std::find(node.universes.begin(), node.universes.end(), universe) == node.universes.end()) {
            node.universes.push_back(universe);
        }
    }
    return node;
}

std::vector<std::uint8_t> make_artpollreply_packet(const ArtNode& node) {
    std::vector<std::uint8_t> out(ARTPOLLREPLY_FULL_SIZE, 0);
    std::memcpy(out.data(), ART_ID, sizeof ART_ID);
    out[8] = OP_POLL_REPLY & 0xFF;
    out[9] = OP_POLL_REPLY >> 8;
    // A test node may claim an address other than the one it sends from.
    if (const auto ip = parse_ipv4(node.claimed_ip.empty() ? node.ip : node.claimed_ip))
        std::memcpy(out.data() + IP_AT, ip->data(), 4);
    out[PORT_AT] = 0x36;  // 6454, low byte first
    out[PORT_AT + 1] = 0x19;
    put_text(out, SHORT_NAME_AT, SHORT_NAME_SIZE, node.short_name);
    put_text(out, LONG_NAME_AT, LONG_NAME_SIZE, node.long_name);
    // One net and sub-net per reply: the first universe's; up to four outputs in them.
    const int first = node.universes.empty() ? 0 : node.universes.front();
    out[NET_AT] = static_cast<std::uint8_t>((first >> 8) & 0x7F);
    out[SUB_AT] = static_cast<std::uint8_t>((first >> 4) & 0x0F);
    const std::size_t ports = std::min<std::size_t>(4, node.universes.size());
    out[NUM_PORTS_AT + 1] = static_cast<std::uint8_t>(ports);
    for (std::size_t i = 0; i < ports; ++i) {
        out[PORT_TYPES_AT + i] = PORT_OUTPUTS_DMX;
        // Only the low four bits go out per output, so the universes must share the first one's
        // net and sub-net to survive: after 291, universe 16 would read back as 288.
        out[SW_OUT_AT + i] = static_cast<std::uint8_t>(node.universes[i] & 0x0F);
    }
    out[BIND_INDEX_AT] = static_cast<std::uint8_t>(node.bind_index);
    return out;
}

// Known nodes are searched before the size check, so a full list still takes new universes for
// them. Names are filled in only while empty: the first one heard stays.
bool merge_node(std::vector<ArtNode>& nodes, const ArtNode& node) {
    for (ArtNode& known : nodes) {
        if (known.ip != node.ip || known.bind_index != node.bind_index) continue;
        if (known.short_name.empty()) known.short_name = node.short_name;
        if (known.long_name.empty()) known.long_name = node.long_name;
        for (int universe : node.universes) {
            if (std::find(known.universes.begin(), known.universes.end(), universe) == known.universes.end()) {
                known.universes.push_back(universe);
            }
        }
        return true;
    }
    if (nodes.size() >= MAX_LISTED_NODES) return false;
    nodes.push_back(node);
    return true;
}

}  // namespace orvane
