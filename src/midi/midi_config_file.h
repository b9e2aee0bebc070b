#pragma once
// Where a MIDI profile of a given name is stored.
#include <string>
#include <string_view>

namespace orvane {

// "midi_config_{safe name}.json": letters and digits of any script, "-" and "_" are kept,
// everything else becomes "_"; an empty name is "default". At most 200 bytes, cut on a
// character boundary.
std::string midi_config_file_for_name(std::string_view name);

}  // namespace orvane
