#pragma once
// How cue names are cleaned and measured.
#include <cstddef>
#include <string>
#include <string_view>

namespace orvane {

// Trimmed, with every run of white space inside turned into one blank.
std::string collapsed_cue_name(std::string_view name);
// Characters as the operator counts them: UTF-8 code points, not bytes.
std::size_t cue_name_length(std::string_view name);

}  // namespace orvane
