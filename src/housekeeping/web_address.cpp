/*
 * Peels an address from the left: length and character set first, then the scheme before the first
 * "://", then the authority up to the first slash, question mark or hash. Path, query and fragment
 * get no test beyond the character set. The answer holds for the exact text given, so callers trim
 * it first.
 */
#include "housekeeping/web_address.h"

#include "core/text.h"

namespace orvane {
namespace {

bool printable_ascii(std::string_view text) {
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7f) return false;
    }
    return true;
}

bool host_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

bool valid_port(std::string_view port) {
    if (port.empty() || port.size() > 5) return false;
    for (char c : port) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// host, [v6 literal] or either with :port; user information before an "@" is refused,
// since it is the usual way to make one host read like another.
bool valid_authority(std::string_view authority) {
    if (authority.empty() || authority.find('@') != std::string_view::npos) return false;
    std::string_view host = authority;
    std::string_view port;
    if (host.front() == '[') {
        const std::size_t close = host.find(']');
        // An empty pair "[]" has its closing bracket at index 1 and is refused.
        if (close == std::string_view::npos || close < 2) return false;
        for (char c : host.substr(1, close - 1)) {
            // host_char lets the hyphen through, so it is taken out again; dots stay for an
            // embedded IPv4 part.
            if (!(host_char(c) || c == ':') || c == '-') return false;
        }
        std::string_view rest = host.substr(close + 1);
        if (rest.empty()) return true;
        if (rest.front() != ':') return false;
        return valid_port(rest.substr(1));
    }
    // Splitting at the first colon leaves any further colon in the port, where the digit test
    // refuses it, so an IPv6 literal needs its brackets.
    const std::size_t colon = host.find(':');
    if (colon != std::string_view::npos) {
        port = host.substr(colon + 1);
        host = host.substr(0, colon);
        if (!valid_port(port)) return false;
    }
    if (host.empty() || host.front() == '.' || host.front() == '-') return false;
    for (char c : host) {
        if (!host_char(c)) return false;
    }
    return true;
}

}  // namespace

bool is_web_address(std::string_view address) {
    if (address.size() > 2048 || !printable_ascii(address)) return false;
    const std::string scheme_end = "://";
    const std::size_t end = address.find(scheme_end);
    if (end == std::string_view::npos) return false;
    const std::string scheme = lower_text(address.substr(0, end));
    if (scheme != "http" && scheme != "https") return false;
    std::string_view rest = address.substr(end + scheme_end.size());
    const std::size_t authority_end = rest.find_first_of("/?#\\");
    // Browsers read a backslash in http addresses as a slash, so the host they open could differ
    // from the one tested here.
    if (authority_end != std::string_view::npos && rest[authority_end] == '\\') return false;
    return valid_authority(rest.substr(0, authority_end));
}

}  // namespace orvane
