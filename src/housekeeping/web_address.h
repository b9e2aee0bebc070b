#pragma once
// The one rule for every address the console hands to a web browser.
#include <string_view>

namespace orvane {

// True for an absolute http or https address with a host, in printable ASCII without
// spaces: no other scheme (file:, javascript:, a program's own), no control character
// that could smuggle a second argument or a hidden host.
bool is_web_address(std::string_view address);

}  // namespace orvane
