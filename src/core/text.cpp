#include "core/text.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace orvane {

bool parse_real_text(std::string_view text, double& out) {
    text = trimmed(text);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && (text.front() == '+' || text.front() == '-')) return false;
    }
    if (text.empty()) return false;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out, std::chars_format::general);
    return ec == std::errc() && ptr == text.data() + text.size() && std::isfinite(out);
}

std::string trimmed_text(std::string_view text) {
    return std::string(trimmed(text));
}

std::string unquoted_text(std::string_view text) {
    std::string out = trimmed_text(text);
    std::string_view view(out);
    while (!view.empty() && view.front() == '"') view.remove_prefix(1);
    while (!view.empty() && view.back() == '"') view.remove_suffix(1);
    return std::string(view);
}

std::string lower_text(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace orvane
