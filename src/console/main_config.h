#pragma once
// The main configuration file: the object built from the live state, and reading one
// back into the running console in its fixed order.
#include <string>
#include <string_view>

#include "core/json.h"

namespace orvane {

class App;

// Every member in file order, from the state held now. current_main_config_path is the
// current path; the save operations replace it with the file they write.
Json main_config_payload(App& app);

// Applies a parsed configuration in its fixed order. Returns an empty text on success,
// else the reason the load stopped (the steps before it stay applied).
std::string apply_main_config(App& app, const Json& data);

}  // namespace orvane
