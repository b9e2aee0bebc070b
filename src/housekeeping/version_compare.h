#pragma once
// Release numbers compared run of digits by run of digits, as text, so no length of run
// can overflow.
#include <string>
#include <string_view>
#include <vector>

namespace orvane {

// Every run of decimal digits in order, without leading zeros ("0" for a run of zeros);
// a text without digits gives the single part "0".
std::vector<std::string> parse_version_parts(std::string_view text);
// True when remote is strictly newer than current; the shorter list counts as padded
// with zeros.
bool is_remote_version_newer(std::string_view remote, std::string_view current);

}  // namespace orvane
