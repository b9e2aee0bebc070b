#pragma once
// Small text helpers shared by the lenient readers.
#include <cctype>
#include <exception>
#include <string>
#include <string_view>

namespace orvane {

inline std::string_view trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}

// Decimal text as a finite real, read the same whatever the process locale (Qt sets it
// from the environment, and a decimal comma would break every file). No hex, no junk.
bool parse_real_text(std::string_view text, double& out);
// Surrounding white space removed.
std::string trimmed_text(std::string_view text);
// Surrounding white space, then surrounding double quotes removed (pasted paths).
std::string unquoted_text(std::string_view text);
std::string lower_text(std::string_view text);

// Text a file or a remote server gave, made safe to put on screen: control characters
// (C0, DEL, C1) and the invisible characters that reorder text (bidirectional marks,
// embeddings, overrides and isolates) are removed, and bytes that are not UTF-8 become
// U+FFFD. With lines, line breaks and tabs stay; without, each becomes one space.
std::string screen_text(std::string_view text, bool lines = false);

// Where a JSON text went wrong, for people: "line 3, column 7", the line and column of
// the byte offset (1-based, as the JSON parser counts it).
std::string text_position(std::string_view text, std::size_t byte);

// An exception's message for the operator: the JSON library's own tag
// ("[json.exception.type_error.302] ...") and its parser jargon left out.
std::string error_message(const std::exception& error);

}  // namespace orvane
