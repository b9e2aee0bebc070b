#pragma once
// Reading settings files leniently and writing them exactly and atomically.
#include <optional>
#include <string>

#include "persistence/json.h"

namespace orvane {

// The whole file parsed, or nullopt with a readable reason in error.
std::optional<Json> read_json_file(const std::string& path, std::string* error = nullptr);

// Two-space indent, non-ASCII as \u escapes, members in their stored order.
std::string dump_json(const Json& value);

// Writes text beside path and renames it over path, so a failure leaves the old file as
// it was. Returns false with a readable reason in error.
bool write_text_atomic(const std::string& path, const std::string& text, std::string* error = nullptr);
bool write_json_atomic(const std::string& path, const Json& value, std::string* error = nullptr,
                       bool trailing_newline = false);

// Truth value: false, 0, null and an empty text, array or object are false.
bool truth(const Json& value);

// A number (or numeric text) as a real, or fallback when it is none or not finite.
double real_or(const Json& value, double fallback);
// A number (or numeric text) truncated to an integer, or fallback.
long long integer_or(const Json& value, long long fallback);

}  // namespace orvane
