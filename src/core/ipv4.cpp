/*
 * Turns dotted-quad text into four bytes and back, and explains why typed text cannot be a target.
 * target_ip_problem() parses first and classifies the bytes afterwards, so malformed text and an
 * unusable address get different sentences.
 */
#include "core/ipv4.h"

namespace orvane {

std::optional<Ipv4> parse_ipv4(std::string_view text) {
    Ipv4 out{};
    std::size_t at = 0;
    for (std::size_t part = 0; part < out.size(); ++part) {
        if (part > 0) {
            if (at >= text.size() || text[at] != '.') return std::nullopt;
            ++at;
        }
        const std::size_t begin = at;
        int value = 0;
        // At most three digits are read, which keeps value below 1000. In "1234" the fourth digit
        // stays unread and fails the check for a dot or the end. Leading zeros count as decimal:
        // "010" is 10.
        while (at < text.size() && text[at] >= '0' && text[at] <= '9' && at - begin < 3) {
            value = value * 10 + (text[at] - '0');
            ++at;
        }
        if (at == begin || value > 255) return std::nullopt;
        out[part] = static_cast<std::uint8_t>(value);
    }
    if (at != text.size()) return std::nullopt;
    return out;
}

std::string ipv4_text(const Ipv4& address) {
    return std::to_string(address[0]) + "." + std::to_string(address[1]) + "." + std::to_string(address[2]) + "." +
           std::to_string(address[3]);
}

bool is_unicast_ipv4(const Ipv4& address) {
    return address[0] != 0 && address[0] < 224;
}

std::string target_ip_problem(std::string_view text) {
    const std::string quoted = "\"" + std::string(text) + "\"";
    if (text.empty()) return "No target address: type an IPv4 address such as 192.168.1.50.";
    const auto address = parse_ipv4(text);
    if (!address)
        return quoted +
               " is not an IPv4 address: four numbers 0 to 255 joined by dots, such as 192.168.1.50 "
               "(names are not looked up).";
    const Ipv4 limited_broadcast{255, 255, 255, 255};
    if (*address != limited_broadcast && !is_unicast_ipv4(*address))
        return quoted + " cannot be a target: it is not a host's or a network's address.";
    return "";
}

}  // namespace orvane
