/*
 * Brings cue names to one spacing and measures them in characters, not bytes.
 */
#include "cues/cue_names.h"

#include <cctype>

namespace orvane {

std::string collapsed_cue_name(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    bool blank = false;
    for (const char c : name) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            // Blanks before the first character are dropped; trailing ones are never written.
            blank = !out.empty();
            continue;
        }
        if (blank) out += ' ';
        blank = false;
        out += c;
    }
    return out;
}

std::size_t cue_name_length(std::string_view name) {
    std::size_t count = 0;
    for (const char c : name) {
        // "é" is two bytes but counts once.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;  // not a continuation byte
    }
    return count;
}

}  // namespace orvane
