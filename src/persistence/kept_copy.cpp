#include "persistence/kept_copy.h"

#include <filesystem>
#include <limits>
#include <system_error>

#include "persistence/file_scope.h"
#include "persistence/json_io.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;

bool exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

std::optional<std::string> whole_file(const std::string& path) {
    return read_text_file(path, nullptr, std::numeric_limits<std::size_t>::max() / 2);
}

}  // namespace

std::optional<std::string> keep_copy_aside(const std::string& path) {
    std::error_code ec;
    if (!(inside_data_folders(path) || operator_chose(path)) || !fs::is_regular_file(path, ec)) return std::nullopt;
    const std::string original = whole_file(path).value_or("");
    for (int n = 1; n <= 1000; ++n) {
        const std::string copy = path + ".unreadable" + (n == 1 ? "" : "." + std::to_string(n));
        if (exists(copy)) {
            const auto earlier = whole_file(copy);
            if (earlier && *earlier == original) return copy;
            continue;  // an earlier copy of other bytes stays as it is
        }
        if (fs::copy_file(path, copy, fs::copy_options::none, ec)) return copy;
        fs::remove(copy, ec);  // a partial copy keeps nothing
        break;
    }
    return std::nullopt;
}

std::string held_file_reason(const std::string& what) {
    return "it could not be read, so nothing is written to it until you choose to restore the kept copy, start "
           "empty or load another " +
           what;
}

}  // namespace orvane
