#pragma once
// Folders that refuse writes the way a real system does: read-only and full. As root the
// folder's permissions mean nothing, so a private mount namespace provides a read-only
// bind mount or a tiny file system instead; each case runs in a child process.
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <optional>
#include <string>

namespace orvane::testing {

// full: writes past 64 bytes fail (a file size limit); disk_full: a real tiny file system
// (tmpfs, root only) filled to the last byte, so every write fails with ENOSPC.
enum class FolderFailure { read_only, full, disk_full };

// A one-page tmpfs over folder, then a filler file until no byte is left.
inline bool fill_tiny_file_system(const std::string& folder) {
    if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=4k") != 0) return false;
    const std::string filler = folder + "/.filler";
    const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) return false;
    char block[512] = {};
    while (::write(fd, block, sizeof block) > 0) {
    }
    ::close(fd);
    return true;
}

// Runs check in a child process whose view of folder refuses writes; returns the
// child's exit status (0 = the check passed), or nullopt when this machine cannot make
// such a folder (then why says so).
inline std::optional<int> with_failing_folder(const std::string& folder, FolderFailure failure,
                                              const std::function<int()>& check, std::string* why) {
    const pid_t child = ::fork();
    if (child < 0) {
        if (why) *why = "fork failed";
        return std::nullopt;
    }
    if (child == 0) {
        if (::geteuid() == 0) {
            if (::unshare(CLONE_NEWNS) != 0) ::_exit(200);
            if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) ::_exit(200);
            if (failure == FolderFailure::disk_full && !fill_tiny_file_system(folder)) ::_exit(200);
            if (failure == FolderFailure::read_only) {
                if (::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0) ::_exit(200);
                if (::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
                    ::_exit(200);
                }
            }
        } else if (failure == FolderFailure::disk_full) {
            ::_exit(200);
        } else if (failure == FolderFailure::read_only) {
            if (::chmod(folder.c_str(), 0555) != 0) ::_exit(200);
        }
        if (failure == FolderFailure::full) {
            // Writes past 64 bytes fail as on a full disk (EFBIG instead of ENOSPC).
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{64, 64};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(200);
        }
        const int status = check();
        if (::geteuid() != 0 && failure == FolderFailure::read_only) ::chmod(folder.c_str(), 0755);
        ::_exit(status);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
        if (why) *why = "the child process did not finish normally";
        return std::nullopt;
    }
    if (WEXITSTATUS(status) == 200) {
        if (why) *why = "cannot make a folder that refuses writes here (needs a private mount namespace)";
        return std::nullopt;
    }
    return WEXITSTATUS(status);
}

}  // namespace orvane::testing
