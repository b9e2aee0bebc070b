/*
 * Builds a profile's file name by walking the name one UTF-8 character at a time, keeping or
 * replacing each. Different names can share a file: "a b" and "a/b" both give
 * midi_config_a_b.json.
 */
#include "midi/midi_config_file.h"

#include <locale.h>

#include <cctype>
#include <cwctype>

#include "core/text.h"

namespace orvane {
namespace {

bool keeps_in_file_name(char32_t c) {
    if (c < 0x80) return std::isalnum(static_cast<int>(c)) || c == '-' || c == '_';
    // Created once and kept; without this locale every non-ASCII character is replaced.
    static const locale_t utf8 = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return utf8 && ::iswalnum_l(static_cast<wint_t>(c), utf8);
}

// File systems refuse names past 255 bytes; the cut leaves room for copies kept aside.
constexpr std::size_t MAX_FILE_NAME_BYTES = 200;
// The fixed parts take 17 bytes, which leaves 183 for the name.
constexpr std::size_t MAX_SAFE_NAME_BYTES = MAX_FILE_NAME_BYTES - std::string_view("midi_config_.json").size();

}  // namespace

std::string midi_config_file_for_name(std::string_view name) {
    std::string trimmed = trimmed_text(name);
    if (trimmed.empty()) trimmed = "default";
    std::string safe;
    for (std::size_t at = 0; at < trimmed.size();) {
        // Decoded by hand: the process locale need not be UTF-8.
        const unsigned char lead = static_cast<unsigned char>(trimmed[at]);
        std::size_t length = 0;
        if (lead < 0x80) {
            length = 1;
        } else if ((lead >> 5) == 0x6) {
            length = 2;
        } else if ((lead >> 4) == 0xE) {
            length = 3;
        } else if ((lead >> 3) == 0x1E) {
            length = 4;
        }
        bool valid = length > 0 && at + length <= trimmed.size();
        // The mask keeps the lead byte's payload bits. For C3 A9 it is 0x1F, giving 3, and the
        // loop then makes (3 << 6) | 0x29 = 0xE9.
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        for (std::size_t k = 1; valid && k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(trimmed[at + k]);
            valid = (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3F);
        }
        // A replaced character costs one byte, however many it had.
        const std::size_t piece = valid && keeps_in_file_name(c) ? length : 1;
        // Cut on a character boundary.
        if (safe.size() + piece > MAX_SAFE_NAME_BYTES) break;
        if (!valid) {
            safe += '_';
            // Only one byte is skipped, so a valid character right after a broken one is still
            // read.
            ++at;
            continue;
        }
        if (keeps_in_file_name(c)) {
            safe.append(trimmed, at, length);
        } else {
            safe += '_';
        }
        at += length;
    }
    return "midi_config_" + safe + ".json";
}

}  // namespace orvane
