#pragma once
// The JSON value type every file format and plain record uses: members keep their order.
#include <nlohmann/json.hpp>

namespace orvane {
using Json = nlohmann::ordered_json;
}
