#include "ui/qt/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace orvane {
namespace {

constexpr const char* LOCK_FILE = "orvane-studio.lock";
constexpr const char* SOCKET_FILE = "orvane-studio.socket";

// A real folder (not a link), owned by this user and closed to everyone else.
bool private_folder(const std::string& path) {
    struct stat info {};
    if (path.empty() || path.front() != '/' || ::lstat(path.c_str(), &info) != 0) return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
}

}  // namespace

std::string user_runtime_folder() {
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && private_folder(runtime)) return runtime;
    const char* tmp = std::getenv("TMPDIR");
    std::string base = (tmp && tmp[0] == '/') ? tmp : "/tmp";
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    const std::string folder = base + "/orvane-studio-" + std::to_string(::getuid());
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return "";
    return private_folder(folder) ? folder : "";
}

InstanceLock::InstanceLock() {
    const std::string folder = user_runtime_folder();
    if (folder.empty()) return;
    const std::string path = folder + "/" + LOCK_FILE;
    // Close-on-exec: a browser started from the console must not keep the lock alive.
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0) return;
    int result = 0;
    do {
        result = ::flock(fd_, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result == 0) {
        state_ = State::held;
        folder_ = folder;
        return;
    }
    if (errno == EWOULDBLOCK) {
        state_ = State::elsewhere;
        folder_ = folder;
    }
    ::close(fd_);
    fd_ = -1;
}

InstanceLock::~InstanceLock() {
    if (fd_ >= 0) ::close(fd_);
}

std::string InstanceLock::socket_path() const {
    return folder_.empty() ? "" : folder_ + "/" + SOCKET_FILE;
}

}  // namespace orvane
