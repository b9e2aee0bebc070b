#include "persistence/kept_copy.h"

#include <filesystem>
#include <limits>
#include <system_error>
#include <vector>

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

std::optional<HeldFileChoice> ask_held_file_choice(Dialogs& dialogs, const HeldFileQuestion& question) {
    const std::string text = "The " + question.what + " " + question.held + " could not be read" +
                             (question.kept.empty() ? std::string() : "; its content is kept in " + question.kept) +
                             ". Nothing is written to it until you choose. Closing this question keeps it as it is "
                             "and asks again at the next start." +
                             question.more;
    std::vector<std::string> buttons = {"Start Empty", "Load Another..."};
    if (!question.kept.empty()) buttons.insert(buttons.begin(), question.restore_label);
    const auto answer = dialogs.ask_choice(question.title, text, buttons);
    if (!answer) return std::nullopt;
    const std::size_t offset = question.kept.empty() ? 1 : 0;
    return static_cast<HeldFileChoice>(static_cast<std::size_t>(*answer) + offset);
}

}  // namespace orvane
