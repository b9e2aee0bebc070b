/*
 * Reads numbers out of loose text, tidies strings, and turns untrusted text and exceptions into
 * something fit to show. The functions keep no state between calls and return fresh strings, so
 * callers need no set order. screen_text walks its input one UTF-8 sequence at a time: utf8_at
 * validates and decodes it, and reorders_text and the control ranges decide whether it is kept.
 */
#include "core/text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

#include "core/json.h"

namespace orvane {

bool parse_real_text(std::string_view text, double& out) {
    text = trimmed(text);
    // std::from_chars takes a leading minus but no plus, so one plus is removed here. The second
    // check refuses "+-5", which would otherwise read as -5.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && (text.front() == '+' || text.front() == '-')) return false;
    }
    if (text.empty()) return false;
    // Success needs the whole text consumed: "1e3" gives 1000, while "0x10" stops at the x and
    // fails. from_chars also accepts "inf" and "nan", which isfinite turns away. On false, out may
    // already be changed: "12abc" leaves 12 in it.
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out, std::chars_format::general);
    return ec == std::errc() && ptr == text.data() + text.size() && std::isfinite(out);
}

std::string trimmed_text(std::string_view text) {
    return std::string(trimmed(text));
}

std::string unquoted_text(std::string_view text) {
    std::string out = trimmed_text(text);
    // Every quote at either end goes, paired or not; white space inside the quotes stays.
    std::string_view view(out);
    while (!view.empty() && view.front() == '"') view.remove_prefix(1);
    while (!view.empty() && view.back() == '"') view.remove_suffix(1);
    return std::string(view);
}

std::string lower_text(std::string_view text) {
    std::string out(text);
    // The cast matters: a negative char passed to std::tolower is undefined behaviour.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

namespace {

// The length of the UTF-8 sequence at text[at] and its code point; 0 when the bytes there
// are not well-formed UTF-8 (overlong forms and surrogates included).
std::size_t utf8_at(std::string_view text, std::size_t at, char32_t& code) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    std::size_t length = 0;
    char32_t min = 0;
    // C0 and C1 could only begin overlong forms, and F5 upward would pass U+10FFFF, so neither
    // counts as a lead byte. min is the smallest code point that needs this length.
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2, code = lead & 0x1F, min = 0x80;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3, code = lead & 0x0F, min = 0x800;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4, code = lead & 0x07, min = 0x10000;
    else
        return 0;
    if (at + length > text.size()) return 0;
    // Each continuation byte adds six bits: E2 82 AC starts as 2, becomes 0x82, then 0x20AC, the
    // euro sign.
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (byte(i) & 0x3F);
    }
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

bool reorders_text(char32_t code) {
    return code == 0x061C || code == 0x200E || code == 0x200F || (code >= 0x202A && code <= 0x202E) ||
           (code >= 0x2066 && code <= 0x2069);
}

}  // namespace

std::string screen_text(std::string_view text, bool lines) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        char32_t code = 0;
        const std::size_t length = utf8_at(text, at, code);
        if (length == 0) {
            out += "\xEF\xBF\xBD";  // U+FFFD for a byte that is not UTF-8
            // Steps one byte only, so a valid character right after a broken sequence is still
            // found.
            ++at;
            continue;
        }
        if (code == '\n' || code == '\t' || code == '\r') {
            // With lines, a carriage return is dropped, so CRLF becomes a plain newline; without,
            // CRLF gives two spaces.
            if (code != '\r' || !lines) out += lines ? static_cast<char>(code) : ' ';
        } else if (code >= 0x20 && code != 0x7F && !(code >= 0x80 && code <= 0x9F) && !reorders_text(code)) {
            out.append(text.substr(at, length));
        }
        at += length;
    }
    return out;
}

std::string text_position(std::string_view text, std::size_t byte) {
    std::size_t line = 1, column = 1;
    const std::size_t end = std::min(byte > 0 ? byte - 1 : 0, text.size());
    for (std::size_t i = 0; i < end; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            ++column;  // continuation bytes belong to the character before them
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

std::string error_message(const std::exception& error) {
    std::string_view text = error.what();
    if (dynamic_cast<const Json::exception*>(&error) == nullptr) return std::string(text);
    if (text.rfind("[json.exception.", 0) == 0) {
        const std::size_t end = text.find("] ");
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 2);
    }
    if (dynamic_cast<const Json::type_error*>(&error)) return "a value has the wrong type (" + std::string(text) + ")";
    if (dynamic_cast<const Json::out_of_range*>(&error)) return "a value is out of range (" + std::string(text) + ")";
    if (dynamic_cast<const Json::parse_error*>(&error)) return "the text is not valid JSON";
    return std::string(text);
}

}  // namespace orvane
