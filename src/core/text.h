#pragma once
// Small text helpers shared by the lenient readers.
#include <cctype>
#include <string>
#include <string_view>

namespace orvane {

inline std::string_view trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

// Decimal text as a finite real, read the same whatever the process locale (Qt sets it
// from the environment, and a decimal comma would break every file). No hex, no junk.
bool parse_real_text(std::string_view text, double& out);
// Surrounding white space removed.
std::string trimmed_text(std::string_view text);
// Surrounding white space, then surrounding double quotes removed (pasted paths).
std::string unquoted_text(std::string_view text);
std::string lower_text(std::string_view text);

}  // namespace orvane
