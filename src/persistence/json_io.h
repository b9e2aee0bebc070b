#pragma once
// Reading settings files leniently and writing them exactly and atomically.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.h"
#include "core/text.h"

namespace orvane {

// Deeper nesting than this is refused on reading: no settings file needs it, and it keeps
// hostile files from exhausting the stack in code that walks the value.
inline constexpr int JSON_MAX_DEPTH = 512;

// Larger files are refused unread: no settings file comes near it, and reading and parsing
// one that size would hold the window back for seconds. A format may pass a smaller cap.
inline constexpr std::size_t JSON_MAX_FILE_BYTES = std::size_t{64} << 20;

// What reading mended or found doubtful without refusing the file.
struct ParseNotes {
    // "\ud800" and its like, alone where a pair belongs: each read as U+FFFD.
    int lone_surrogates = 0;
    // Members named twice in one object (the later one is kept), at most a few.
    std::vector<std::string> duplicate_keys;
    bool empty() const { return lone_surrogates == 0 && duplicate_keys.empty(); }
    // A sentence for the operator, empty when there is nothing to say.
    std::string text() const;
};

// The whole content of a regular file of at most max_bytes, or nullopt with a readable reason
// in error. Anything else (FIFO, folder, device) is refused without blocking on it.
std::optional<std::string> read_text_file(const std::string& path, std::string* error = nullptr,
                                          std::size_t max_bytes = JSON_MAX_FILE_BYTES);
// The whole file parsed, or nullopt with a readable reason in error.
std::optional<Json> read_json_file(const std::string& path, std::string* error = nullptr,
                                   std::size_t max_bytes = JSON_MAX_FILE_BYTES, ParseNotes* notes = nullptr,
                                   int max_depth = JSON_MAX_DEPTH);
// The same for text already in memory.
std::optional<Json> parse_json_text(std::string_view text, std::string* error = nullptr, ParseNotes* notes = nullptr,
                                    int max_depth = JSON_MAX_DEPTH);
// The same reading, checks and mending, with the parsed values handed as events to a
// reader of the caller's instead of built into a tree; its parse_error throws what it is
// given. False with the reason in error.
using JsonEvents = nlohmann::json_sax<Json>;
bool read_json_events(const std::string& path, JsonEvents& events, std::string* error = nullptr,
                      std::size_t max_bytes = JSON_MAX_FILE_BYTES, ParseNotes* notes = nullptr,
                      int max_depth = JSON_MAX_DEPTH);
bool parse_json_events(std::string_view text, JsonEvents& events, std::string* error = nullptr,
                       ParseNotes* notes = nullptr, int max_depth = JSON_MAX_DEPTH);

// What reading a file takes: its size, and (when it is no larger than max_bytes) how
// deep it nests; zero for what could not be measured.
struct ReadNeeds {
    std::uintmax_t bytes = 0;
    int depth = 0;
};
ReadNeeds read_needs(const std::string& path, std::size_t max_bytes);

// Two-space indent, non-ASCII as \u escapes, members in their stored order, integers
// without a point and reals in their shortest round-trip form with one (0.62, 120.0).
std::string dump_json(const Json& value);
// Appends value as dump_json writes it where it stands level members deep.
void append_json(const Json& value, std::string& out, int level);
// One real as dump_json writes it.
std::string format_real(double value);

// Writes text beside path and renames it over path, so a failure leaves the old file as
// it was. Returns false with a readable reason in error.
bool write_text_atomic(const std::string& path, const std::string& text, std::string* error = nullptr);
// A text longer than readable_limit is not written: the console would refuse to read it.
bool write_json_atomic(const std::string& path, const Json& value, std::string* error = nullptr,
                       bool trailing_newline = false, std::size_t readable_limit = JSON_MAX_FILE_BYTES);
bool write_readable_text_atomic(const std::string& path, const std::string& text, std::string* error,
                                std::size_t readable_limit);

// Truth value: false, 0, null and an empty text, array or object are false.
bool truth(const Json& value);

// A number (or numeric text) as a real, or fallback when it is none or not finite.
double real_or(const Json& value, double fallback);
// A number (or numeric text) truncated to an integer, or fallback.
long long integer_or(const Json& value, long long fallback);

// A number limited to low..high; current when the value is no number.
double clamp_real_or(const Json& value, double low, double high, double current);
int clamp_integer_or(const Json& value, int low, int high, int current);

// A member as text: texts as they are, null as "", anything else as its JSON form.
std::string text_of(const Json& value);

}  // namespace orvane
