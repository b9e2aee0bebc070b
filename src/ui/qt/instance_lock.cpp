#include "ui/qt/instance_lock.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QStandardPaths>
#include <cstdio>

#include "ui/qt/text.h"

namespace orvane {
namespace {

constexpr const char* LOCK_FILE = "orvane-studio.lock";
constexpr const char* SOCKET_FILE = "orvane-studio.socket";
constexpr const char* OWN_FOLDER = "orvane-studio";

std::string octal_mode(mode_t mode) {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

// Qt checks the runtime folder's owner and mode itself and falls back to a folder under
// the temporary folder when they are wrong; only the folder the environment names counts
// here, since files under the temporary folder are cleaned away on their own.
std::string runtime_folder() {
    const QString named = QDir::cleanPath(qEnvironmentVariable("XDG_RUNTIME_DIR"));
    if (named.isEmpty() || !QDir::isAbsolutePath(named)) return "";
    const QString runtime = QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation));
    if (runtime != named) return "";
    const std::string path = std_text(runtime);
    return private_folder_problem(path).empty() ? path : "";
}

QString state_folder() {
    const QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (QDir::isAbsolutePath(state)) return QDir::cleanPath(state);
    return QDir::homePath() + "/.local/state";
}

}  // namespace

std::string private_folder_problem(const std::string& path) {
    struct stat info {};
    if (path.empty() || path.front() != '/') return "the folder " + path + " is not an absolute path";
    if (::lstat(path.c_str(), &info) != 0) return "the folder " + path + " cannot be made or read";
    if (S_ISLNK(info.st_mode)) return path + " is a link, not a folder of its own";
    if (!S_ISDIR(info.st_mode)) return path + " is not a folder";
    if (info.st_uid != ::geteuid()) return "the folder " + path + " belongs to another account";
    if ((info.st_mode & 077) != 0)
        return "the folder " + path + " is open to other accounts (mode " + octal_mode(info.st_mode) +
               ", it must be 0700)";
    return "";
}

LockFolder user_lock_folder() {
    if (std::string runtime = runtime_folder(); !runtime.empty()) return {runtime, ""};
    const QString parent = state_folder();
    const QString folder = parent + "/" + OWN_FOLDER;
    if (!QDir().mkpath(parent)) return {"", "the folder " + std_text(parent) + " cannot be made"};
    // Made closed from the start, so no other account can open it even for a moment.
    QDir().mkdir(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const std::string path = std_text(folder);
    std::string problem = private_folder_problem(path);
    if (!problem.empty()) return {"", problem};
    return {path, ""};
}

InstanceLock::InstanceLock() {
    const LockFolder folder = user_lock_folder();
    if (folder.path.empty()) {
        problem_ = folder.problem;
        return;
    }
    lock_ = std::make_unique<QLockFile>(qt_text(folder.path + "/" + LOCK_FILE));
    // Only a dead holder's lock is stale, however old: a console runs for days.
    lock_->setStaleLockTime(0);
    if (lock_->tryLock(0)) {
        state_ = State::held;
        folder_ = folder.path;
        return;
    }
    if (lock_->error() == QLockFile::LockFailedError) {
        state_ = State::elsewhere;
        folder_ = folder.path;
    } else {
        problem_ = "the lock file in " + folder.path + " cannot be made";
    }
    lock_.reset();
}

InstanceLock::~InstanceLock() = default;

std::string InstanceLock::socket_path() const {
    return folder_.empty() ? "" : folder_ + "/" + SOCKET_FILE;
}

}  // namespace orvane
