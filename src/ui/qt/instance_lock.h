#pragma once
// One running console per user: a lock file (QLockFile) in a folder only this user can
// write to. A copy that died leaves a stale lock, which the next start takes over; a
// folder another account could reach is never used, and the console then says it runs
// unguarded rather than silently sharing a HOME with a second copy.
#include <QLockFile>
#include <memory>
#include <string>

namespace orvane {

class InstanceLock {
public:
    enum class State {
        held,       // this process is the one copy
        elsewhere,  // another copy holds the lock
        unguarded,  // no private folder or no lock: run anyway, and say so (problem())
    };

    // Takes the lock at once, without waiting.
    InstanceLock();
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    State state() const { return state_; }
    // The folder holding the lock file and the front-request socket (empty when unguarded).
    const std::string& folder() const { return folder_; }
    std::string socket_path() const;
    // Why the guard could not be set, in a sentence (empty unless unguarded).
    const std::string& problem() const { return problem_; }

private:
    State state_ = State::unguarded;
    std::string folder_;
    std::string problem_;
    std::unique_ptr<QLockFile> lock_;
};

struct LockFolder {
    std::string path;     // empty when no private folder can be had
    std::string problem;  // why, when path is empty
};

// The runtime folder ($XDG_RUNTIME_DIR, as QStandardPaths accepts it) when it is this
// user's private folder; else a folder of the console's own under the user's state
// folder ($XDG_STATE_HOME or ~/.local/state), made 0700 and checked for owner and mode.
LockFolder user_lock_folder();

// Why path is not a folder only this user can reach (empty when it is one): a real
// folder, not a link, owned by this user, with no access for group or others.
std::string private_folder_problem(const std::string& path);

}  // namespace orvane
