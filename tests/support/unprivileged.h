#pragma once
// Runs a check as an ordinary user, so file permissions apply even when the tests run
// as root (CI does): there the child process hands the folder to "nobody" and becomes it.
#include <grp.h>
#include <pwd.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>

namespace orvane::testing {

// Runs check in a child process that is not root and owns folder; returns the child's
// exit status, or nullopt when no such child can run here (then why says so).
inline std::optional<int> as_unprivileged(const std::string& folder, const std::function<int()>& check,
                                          std::string* why) {
    const bool root = ::geteuid() == 0;
    uid_t uid = 0;
    gid_t gid = 0;
    if (root) {
        const passwd* nobody = ::getpwnam("nobody");
        if (!nobody) {
            if (why) *why = "running as root, and there is no user nobody to run the check as";
            return std::nullopt;
        }
        uid = nobody->pw_uid;
        gid = nobody->pw_gid;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        if (why) *why = "fork failed";
        return std::nullopt;
    }
    if (child == 0) {
        if (root) {
            // Groups first: once the user id is gone, they can no longer be changed.
            if (::chown(folder.c_str(), uid, gid) != 0) ::_exit(200);
            if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0) ::_exit(200);
            if (::geteuid() == 0 || ::setuid(0) == 0) ::_exit(200);
        }
        ::_exit(check());
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
        if (why) *why = "the child process did not finish normally";
        return std::nullopt;
    }
    if (WEXITSTATUS(status) == 200) {
        if (why) *why = "running as root, and cannot become the user nobody here";
        return std::nullopt;
    }
    return WEXITSTATUS(status);
}

}  // namespace orvane::testing
