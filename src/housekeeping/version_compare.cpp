/*
 * Splits both versions into digit runs and compares them pair by pair from the left, where the
 * first unequal pair decides; letters and separators merely divide runs. So "v1.10" is newer than
 * "1.9", while "1.2" and "1.2.0" are equal.
 */
#include "housekeeping/version_compare.h"

#include <algorithm>

namespace orvane {
namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// -1, 0 or 1 for two digit strings without leading zeros.
int compare_parts(const std::string& a, const std::string& b) {
    // Without leading zeros the longer string is the larger number, and at equal length text order
    // is numeric order.
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    const int order = a.compare(b);
    return (order > 0) - (order < 0);
}

}  // namespace

std::vector<std::string> parse_version_parts(std::string_view text) {
    std::vector<std::string> parts;
    std::size_t i = 0;
    while (i < text.size()) {
        if (!is_digit(text[i])) {
            ++i;
            continue;
        }
        while (i + 1 < text.size() && text[i] == '0' && is_digit(text[i + 1])) ++i;
        // The zero-skipping loop stops at a run's last digit, so "007" gives "7" and "000" gives
        // "0", not an empty part.
        const std::size_t start = i;
        while (i < text.size() && is_digit(text[i])) ++i;
        parts.emplace_back(text.substr(start, i - start));
    }
    if (parts.empty()) parts.emplace_back("0");
    return parts;
}

bool is_remote_version_newer(std::string_view remote, std::string_view current) {
    const std::vector<std::string> a = parse_version_parts(remote);
    const std::vector<std::string> b = parse_version_parts(current);
    const std::string zero = "0";
    for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        const int order = compare_parts(i < a.size() ? a[i] : zero, i < b.size() ? b[i] : zero);
        if (order != 0) return order > 0;
    }
    return false;
}

}  // namespace orvane
