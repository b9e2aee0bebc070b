#pragma once
// IPv4 addresses as the operator types them and as the network hands them over. Only
// dotted quads: a name would have to be looked up, which can block for seconds.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvane {

using Ipv4 = std::array<std::uint8_t, 4>;

// Four decimal numbers 0-255 joined by dots, nothing around them.
std::optional<Ipv4> parse_ipv4(std::string_view text);
std::string ipv4_text(const Ipv4& address);

// An address one host can have: not "this network" (0.x.x.x), not the limited
// broadcast, not multicast (224-239) and not the reserved block above it.
bool is_unicast_ipv4(const Ipv4& address);

// Why text cannot be the Art-Net target (empty when it can): the reason in a sentence
// for the place where it was typed. Broadcast targets are allowed; they are the default.
std::string target_ip_problem(std::string_view text);

}  // namespace orvane
