#pragma once
// One running console per user: an exclusive lock on a file in the user's runtime folder.
// The kernel drops the lock when the process ends, however it ends, so a crash leaves
// nothing stale behind; the file itself is never removed and never read.
#include <string>

namespace orvane {

class InstanceLock {
public:
    enum class State {
        held,       // this process is the one copy
        elsewhere,  // another copy holds the lock
        unguarded,  // no usable runtime folder or lock: run anyway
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

private:
    State state_ = State::unguarded;
    std::string folder_;
    int fd_ = -1;
};

// $XDG_RUNTIME_DIR when it is a private folder of this user, else a private folder
// made under the temporary folder; empty when neither can be had.
std::string user_runtime_folder();

}  // namespace orvane
