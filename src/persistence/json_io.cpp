/*
 * Reads text and JSON under limits of size and depth, and writes both so that a reader sees the
 * old file or the new one. Reading goes from read_text_file through parse_into, which checks
 * nesting, mends escapes and sends parser events to a tree builder or to the caller's own handler.
 * Writing goes from dump_value through the size check to write_text_atomic, which asks file_scope
 * about links before it touches the disk. The functions at the end turn single values into plain
 * types, with a fallback where a value does not fit. Failures come back as a result plus a text in
 * error, if the caller passed one.
 */
#include "persistence/json_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <random>
#include <system_error>

#include "core/text.h"
#include "persistence/file_scope.h"
#include "persistence/json_tree_builder.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;

// The deepest nesting outside of strings; stops counting once past stop_past.
int nesting_depth(std::string_view text, int stop_past) {
    // Brackets are only counted, not matched by kind; finding a wrong pair is left to the parser.
    int depth = 0;
    int deepest = 0;
    bool in_string = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (in_string) {
            if (c == '\\') {
                // Steps over the escaped character, so the quote in \" does not end the string.
                ++i;
            } else if (c == '"') {
                in_string = false;
            }
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
            // With a stop_past of 512 the 513th open bracket returns 513, which is all a caller
            // needs to refuse the text.
            if (depth > stop_past) return deepest;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

bool high_surrogate(unsigned value) {
    return value >= 0xD800 && value <= 0xDBFF;
}
bool low_surrogate(unsigned value) {
    return value >= 0xDC00 && value <= 0xDFFF;
}

// The value of the escape "\uXXXX" starting at at, or -1.
long escape_at(std::string_view text, std::size_t at) {
    // The length test comes first, so at may lie past the end, as it can when the second half of a
    // pair is looked for.
    if (at + 6 > text.size() || text[at] != '\\' || text[at + 1] != 'u') return -1;
    unsigned value = 0;
    const auto [end, ec] = std::from_chars(text.data() + at + 2, text.data() + at + 6, value, 16);
    if (ec != std::errc() || end != text.data() + at + 6) return -1;
    return static_cast<long>(value);
}

// Common writers emit a lone surrogate escape for a broken character; the parser would
// refuse the whole file for it. Each one becomes U+FFFD in out (filled only when one is
// found); returns how many.
int mend_lone_surrogates(std::string_view text, std::string& out) {
    int count = 0;
    // Everything in text before this index is already in out, or stands replaced there.
    std::size_t copied = 0;
    bool in_string = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (!in_string) {
            in_string = c == '"';
            continue;
        }
        if (c == '"') {
            in_string = false;
            continue;
        }
        if (c != '\\') continue;
        const long value = escape_at(text, i);
        if (value < 0) {
            ++i;  // any other escape: skip its letter
            continue;
        }
        const unsigned unit = static_cast<unsigned>(value);
        if (high_surrogate(unit)) {
            const long next = escape_at(text, i + 6);
            if (next >= 0 && low_surrogate(static_cast<unsigned>(next))) {
                // Eleven here and one from the loop pass both escapes, twelve characters in all.
                i += 11;  // a proper pair
                continue;
            }
        } else if (!low_surrogate(unit)) {
            i += 5;
            continue;
        }
        out.append(text.substr(copied, i - copied));
        // As long as the escape it replaces, so positions in a later parse error still fit the
        // text as given.
        out += "\\ufffd";
        copied = i + 6;
        i += 5;
        ++count;
    }
    if (count > 0) out.append(text.substr(copied));
    return count;
}

// Where it went wrong, not the parser's own account of it.
std::string parse_error_text(std::string_view text, const Json::parse_error& e) {
    // The parser counts bytes from 1, so a position above the size means that it ran out of input.
    const bool ended = e.byte > text.size();
    return std::string("Invalid JSON") + (ended ? ": the text ends too early, at " : " at ") +
           text_position(text, e.byte);
}

void indent(std::string& out, int level) {
    out.append(static_cast<std::size_t>(level) * 2, ' ');
}

// The replace handler turns invalid UTF-8 into U+FFFD where the default would throw, so one broken
// text cannot stop a whole file from being written.
void dump_string(const std::string& text, std::string& out) {
    out += Json(text).dump(-1, ' ', true, Json::error_handler_t::replace);
}

// Recurses once per level of nesting. The caller has already placed the start of the value, so
// only the lines after the first are indented: members at level + 1, the closing bracket at level.
// No newline follows the value.
void dump_value(const Json& value, std::string& out, int level) {
    switch (value.type()) {
        case Json::value_t::object: {
            if (value.empty()) {
                out += "{}";
                return;
            }
            out += "{\n";
            bool first = true;
            for (const auto& [key, member] : value.items()) {
                if (!first) out += ",\n";
                first = false;
                indent(out, level + 1);
                dump_string(key, out);
                out += ": ";
                dump_value(member, out, level + 1);
            }
            out += '\n';
            indent(out, level);
            out += '}';
            return;
        }
        case Json::value_t::array: {
            if (value.empty()) {
                out += "[]";
                return;
            }
            out += "[\n";
            bool first = true;
            for (const Json& element : value) {
                if (!first) out += ",\n";
                first = false;
                indent(out, level + 1);
                dump_value(element, out, level + 1);
            }
            out += '\n';
            indent(out, level);
            out += ']';
            return;
        }
        case Json::value_t::number_float:
            out += format_real(value.get<double>());
            return;
        case Json::value_t::string:
            out += value.dump(-1, ' ', true, Json::error_handler_t::replace);
            return;
        default:
            out += value.dump(-1, ' ', true, Json::error_handler_t::replace);
            return;
    }
}

// The error number is passed in as a value because building the text may itself change errno.
std::string describe(const std::string& what, const std::string& path, int error_number) {
    return what + " " + path + ": " + std::strerror(error_number);
}

// Closes the file on every way out.
struct Descriptor {
    explicit Descriptor(int opened) : fd(opened) {}
    // A copy would close the same descriptor twice, and by then the number could belong to another
    // file.
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
    int fd;
};

// A size as people read it: whole mebibytes as such, anything else in bytes.
std::string size_text(std::size_t bytes) {
    // 67108864 reads "64 MiB", while 1572864, one and a half, stays "1572864 bytes".
    constexpr std::size_t mebibyte = std::size_t{1} << 20;
    if (bytes >= mebibyte && bytes % mebibyte == 0) return std::to_string(bytes / mebibyte) + " MiB";
    return std::to_string(bytes) + " bytes";
}

// Where the bytes really go: through a symbolic link to the file it names, so that
// replacing the file keeps the link (a link out of the data folders is refused before).
std::string real_target(const std::string& path) {
    std::error_code ec;
    if (fs::is_symlink(fs::symlink_status(path, ec))) {
        const fs::path resolved = fs::canonical(path, ec);
        if (!ec) return resolved.string();
    }
    return path;
}

void sync_folder(const fs::path& folder) {
    // A bare file name has an empty parent path, which means the current folder.
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);  // the rename itself reaches the disk; a failure here changes nothing
    ::close(fd);
}

bool write_all(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        // One call may take only part of the text, so the loop goes on from done. On failure errno
        // is left for the caller to report.
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

std::string ParseNotes::text() const {
    std::string out;
    if (lone_surrogates > 0) {
        out += std::to_string(lone_surrogates) + " broken character escape" + (lone_surrogates == 1 ? "" : "s") +
               " (a lone \\ud800-\\udfff) read as \xef\xbf\xbd";
    }
    if (!duplicate_keys.empty()) {
        if (!out.empty()) out += "; ";
        out += "named twice, the later one kept:";
        for (const std::string& key : duplicate_keys) out += " \"" + key + "\"";
    }
    return out;
}

namespace {

// The checks and mending every reading makes, then the events to events.
template <class Events>
bool parse_into(std::string_view given, Events& events, std::string* error, ParseNotes* notes, int max_depth) {
    // Runs on the raw text before the parser does, so no event is sent for a text that is nested
    // too deep.
    if (nesting_depth(given, max_depth) > max_depth) {
        if (error) *error = "Invalid JSON: nested deeper than " + std::to_string(max_depth) + " levels";
        return false;
    }
    std::string mended;
    const int lone = mend_lone_surrogates(given, mended);
    // May point into mended, which therefore has to live until the parse is over.
    const std::string_view text = lone > 0 ? std::string_view(mended) : given;
    // Added to, not set, so one ParseNotes can gather the notes of several readings.
    if (notes) notes->lone_surrogates += lone;
    try {
        // Failure is learned from exceptions alone, which is why the parse_error of an events
        // handler has to throw. Events sent before the error have already reached the handler.
        Json::sax_parse(text.begin(), text.end(), &events);
        return true;
    } catch (const Json::parse_error& e) {
        if (error) *error = parse_error_text(text, e);
        return false;
    } catch (const std::exception& e) {
        // Takes other standard exceptions too, including those a caller's handler throws itself.
        if (error) *error = "Invalid JSON: " + error_message(e);
        return false;
    }
}

}  // namespace

std::optional<Json> parse_json_text(std::string_view given, std::string* error, ParseNotes* notes, int max_depth) {
    JsonTreeBuilder builder(notes ? &notes->duplicate_keys : nullptr);
    if (!parse_into(given, builder, error, notes, max_depth)) return std::nullopt;
    return std::move(builder.result());
}

bool parse_json_events(std::string_view text, JsonEvents& events, std::string* error, ParseNotes* notes,
                       int max_depth) {
    return parse_into(text, events, error, notes, max_depth);
}

std::optional<std::string> read_text_file(const std::string& path, std::string* error, std::size_t max_bytes) {
    auto fail = [&](std::string reason) -> std::optional<std::string> {
        if (error) *error = std::move(reason);
        return std::nullopt;
    };
    // Opening a FIFO would wait for a writer without O_NONBLOCK. The checks below are made on
    // the opened file, so nothing swapped in after them can be read in its place. Regular
    // files ignore O_NONBLOCK, so reading needs no change of flags.
    const Descriptor file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    if (file.fd < 0) return fail(describe("Cannot open", path, errno));
    struct stat info {};
    if (::fstat(file.fd, &info) != 0) return fail(describe("Cannot read", path, errno));
    if (!S_ISREG(info.st_mode)) return fail("Cannot read " + path + ": not a regular file");
    const std::string too_large = "Cannot read " + path + ": file too large (limit " + size_text(max_bytes) + ")";
    // Refuses by the reported size before reading anything; the count after the loop settles the
    // cases where that size was not the true one.
    if (static_cast<std::uintmax_t>(info.st_size) > max_bytes) return fail(too_large);

    // The file may grow after fstat, and some (under /proc) report no size at all: reading
    // stops one byte past the cap, which is enough to know it is too large.
    const std::size_t limit = max_bytes < std::numeric_limits<std::size_t>::max() ? max_bytes + 1 : max_bytes;
    std::string text;
    text.reserve(static_cast<std::size_t>(info.st_size));
    char chunk[1 << 16];
    while (text.size() < limit) {
        const ssize_t n = ::read(file.fd, chunk, std::min(sizeof chunk, limit - text.size()));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail(describe("Cannot read", path, errno));
        if (n == 0) break;
        text.append(chunk, static_cast<std::size_t>(n));
    }
    if (text.size() > max_bytes) return fail(too_large);
    return text;
}

std::optional<Json> read_json_file(const std::string& path, std::string* error, std::size_t max_bytes,
                                   ParseNotes* notes, int max_depth) {
    const auto text = read_text_file(path, error, max_bytes);
    if (!text) return std::nullopt;
    // Parse errors do not name the file, so the path is added to them here. Errors from
    // read_text_file name it already and go out unchanged.
    std::string reason;
    auto parsed = parse_json_text(*text, &reason, notes, max_depth);
    if (!parsed && error) *error = reason + " (" + path + ")";
    return parsed;
}

bool read_json_events(const std::string& path, JsonEvents& events, std::string* error, std::size_t max_bytes,
                      ParseNotes* notes, int max_depth) {
    const auto text = read_text_file(path, error, max_bytes);
    if (!text) return false;
    std::string reason;
    const bool parsed = parse_into(*text, events, &reason, notes, max_depth);
    if (!parsed && error) *error = reason + " (" + path + ")";
    return parsed;
}

ReadNeeds read_needs(const std::string& path, std::size_t max_bytes) {
    ReadNeeds needs;
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec) return needs;
    needs.bytes = size;
    if (size > max_bytes) return needs;  // its depth is measured once it may be read
    if (const auto text = read_text_file(path, nullptr, max_bytes)) {
        // No early stop, so a depth beyond JSON_MAX_DEPTH is measured in full and can be compared
        // with a limit of the caller's choice.
        needs.depth = nesting_depth(*text, std::numeric_limits<int>::max());
    }
    return needs;
}

std::string format_real(double value) {
    if (!std::isfinite(value)) return "null";  // JSON has no NaN or infinity
    // Shortest digits that read back to the same value, laid out the way the files have
    // always had them: plain notation from 1e-4 up to 1e16, else an exponent.
    char buffer[64];
    // Without a precision to_chars gives the shortest digits that round-trip: 120 becomes
    // "1.2e+02" and 0.62 becomes "6.2e-01". The code below only moves the point and never rounds
    // again.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    const std::size_t e_at = text.find('e');
    std::string_view mantissa = text.substr(0, e_at);
    const int exponent = std::stoi(std::string(text.substr(e_at + 1)));
    std::string out;
    if (!mantissa.empty() && mantissa.front() == '-') {
        out += '-';
        mantissa.remove_prefix(1);
    }
    // The digits without their point; the value is the first digit, a point and the rest, times
    // ten to the exponent.
    std::string digits;
    for (char c : mantissa) {
        if (c != '.') digits += c;
    }
    // 1e16 gives "1e+16" and 1.5e-7 gives "1.5e-07": a point only when there are more digits, and
    // at least two digits in the exponent.
    if (exponent < -4 || exponent >= 16) {
        out += digits.substr(0, 1);
        if (digits.size() > 1) out += "." + digits.substr(1);
        out += exponent < 0 ? "e-" : "e+";
        const int magnitude = std::abs(exponent);
        if (magnitude < 10) out += '0';
        out += std::to_string(magnitude);
        return out;
    }
    if (exponent < 0) {
        // 0.00062 has the digits "62" and exponent -4, so three zeros go between the point and the
        // digits.
        out += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
        return out;
    }
    // The number of digits before the point. 120 has "12" and needs 3, so one zero and ".0" are
    // added; 12.5 has "125" and needs 2, so it is split after the 12. Zero comes out as "0.0".
    const std::size_t whole = static_cast<std::size_t>(exponent) + 1;
    if (digits.size() <= whole) {
        out += digits + std::string(whole - digits.size(), '0') + ".0";
    } else {
        out += digits.substr(0, whole) + "." + digits.substr(whole);
    }
    return out;
}

std::string dump_json(const Json& value) {
    std::string out;
    dump_value(value, out, 0);
    return out;
}

void append_json(const Json& value, std::string& out, int level) {
    dump_value(value, out, level);
}

bool write_text_atomic(const std::string& requested_path, const std::string& text, std::string* error) {
    // Has to come before real_target, which follows the link and would hide that there was one.
    if (const std::string refused = link_out_of_data_folders(requested_path); !refused.empty()) {
        if (error) *error = "Cannot write " + requested_path + ": " + refused;
        return false;
    }
    // From here on the work is done on the file behind the link, while messages keep the path the
    // caller gave.
    const std::string path = real_target(requested_path);
    auto fail = [&](const std::string& what, int error_number) {
        if (error) *error = describe(what, requested_path, error_number);
        return false;
    };

    struct stat existing {};
    const bool exists = ::stat(path.c_str(), &existing) == 0;
    // Replacing a file by rename needs only the folder's permission; a file the user made
    // read-only must stay as it is, as it would with a write in place.
    if (exists && ::access(path.c_str(), W_OK) != 0) return fail("Cannot write", errno);

    const fs::path target(path);
    const fs::path folder = target.parent_path();
    // The temporary file lies in the target's own folder because rename cannot move a file between
    // file systems. A name already taken leads to another try, up to 16 in all; any other error
    // ends the loop at once.
    std::random_device random;
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        // Named after the target (cut short, so a long name still leaves room) and hidden.
        temp =
            (folder / ("." + target.filename().string().substr(0, 100) + ".tmp" + std::to_string(random() % 100000000)))
                .string();
        // O_EXCL makes the call fail on an existing name, so no other file is ever opened and
        // overwritten as the temporary one.
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return fail("Cannot write", errno);

    bool ok = write_all(fd, text);
    // The new file takes over the permission bits of the one it replaces. Without an old file it
    // keeps what the umask leaves of 0666.
    if (ok && exists) ok = ::fchmod(fd, existing.st_mode & 07777) == 0;
    // Must come before the rename, or a crash could leave the final name on a file whose content
    // never reached the disk.
    if (ok) ok = ::fsync(fd) == 0;
    // Saved now because close and unlink may change errno.
    int error_number = ok ? 0 : errno;
    // Some file systems report a failed write only on close, so its result counts as well.
    if (::close(fd) != 0 && ok) {
        ok = false;
        error_number = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return fail("Cannot write", error_number ? error_number : EIO);
    }
    // The one step that changes the target. Until it succeeds the old file is untouched, and a
    // failure removes the temporary file.
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        error_number = errno;
        ::unlink(temp.c_str());
        return fail("Cannot replace", error_number);
    }
    sync_folder(folder);
    return true;
}

bool write_json_atomic(const std::string& path, const Json& value, std::string* error, bool trailing_newline,
                       std::size_t readable_limit) {
    std::string text = dump_json(value);
    // Added before the size check, so the newline counts towards readable_limit.
    if (trailing_newline) text += '\n';
    return write_readable_text_atomic(path, text, error, readable_limit);
}

bool write_readable_text_atomic(const std::string& path, const std::string& text, std::string* error,
                                std::size_t readable_limit) {
    // A text of exactly readable_limit bytes is written, just as read_text_file accepts a file of
    // exactly max_bytes.
    if (text.size() > readable_limit) {
        if (error) {
            *error = "Not written to " + path + ": it would be " + std::to_string(text.size()) +
                     " bytes, more than the " + size_text(readable_limit) + " the console reads back";
        }
        return false;
    }
    return write_text_atomic(path, text, error);
}

bool truth(const Json& value) {
    if (value.is_null()) return false;
    if (value.is_boolean()) return value.get<bool>();
    // Tested before the signed case, because is_number_integer is also true for unsigned numbers.
    if (value.is_number_unsigned()) return value.get<unsigned long long>() != 0;
    if (value.is_number_integer()) return value.get<long long>() != 0;
    if (value.is_number_float()) return value.get<double>() != 0.0;
    if (value.is_string()) return !value.get_ref<const std::string&>().empty();
    if (value.is_array() || value.is_object()) return !value.empty();
    return true;
}

double real_or(const Json& value, double fallback) {
    double out = fallback;
    // A boolean counts as a number, 1 or 0, and the functions below that call real_or inherit
    // this.
    if (value.is_boolean()) return value.get<bool>() ? 1.0 : 0.0;
    if (value.is_number()) {
        out = value.get<double>();
        return std::isfinite(out) ? out : fallback;
    }
    if (value.is_string() && parse_real_text(value.get_ref<const std::string&>(), out)) return out;
    return fallback;
}

long long integer_or(const Json& value, long long fallback) {
    if (value.is_number_unsigned()) {
        const auto v = value.get<unsigned long long>();
        // Values above the largest long long give the fallback; they are not cut down to that
        // maximum.
        return v > static_cast<unsigned long long>(std::numeric_limits<long long>::max()) ? fallback
                                                                                          : static_cast<long long>(v);
    }
    if (value.is_number_integer()) return value.get<long long>();
    const double real = real_or(value, std::nan(""));
    // 9e18 lies a little below 2^63, about 9.22e18, so the cast below stays in range.
    if (!std::isfinite(real) || std::fabs(real) > 9e18) return fallback;
    return static_cast<long long>(std::trunc(real));
}

double clamp_real_or(const Json& value, double low, double high, double current) {
    // NaN marks "no number", since a caller's current value could not be told apart from a real
    // reading.
    const double real = real_or(value, std::nan(""));
    if (std::isnan(real)) return current;
    return std::min(std::max(real, low), high);
}

int clamp_integer_or(const Json& value, int low, int high, int current) {
    if (value.is_number_unsigned()) {
        const auto whole = value.get<unsigned long long>();
        // Compared at full width before the cast, so with a high of 100 the value 5000000000 gives
        // 100 and not a cut-off int.
        return whole >= static_cast<unsigned long long>(high) ? high : std::max(static_cast<int>(whole), low);
    }
    if (value.is_number_integer()) {
        return static_cast<int>(std::min<long long>(std::max<long long>(value.get<long long>(), low), high));
    }
    const double real = real_or(value, std::nan(""));
    if (std::isnan(real)) return current;
    // Cut towards zero, then compared as a double, so only values strictly between low and high
    // are cast: 3.9 gives 3, and 1e300 gives high.
    const double whole = std::trunc(real);
    if (whole <= low) return low;
    if (whole >= high) return high;
    return static_cast<int>(whole);
}

std::string text_of(const Json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_null()) return "";
    // A real such as 0.62 gives "0.62", a boolean "true" or "false", and an array with elements a
    // text of several lines.
    return dump_json(value);
}

}  // namespace orvane
