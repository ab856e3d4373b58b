#pragma once

#include <string>

namespace tessel {

// An exclusive lock on a lock file, held from construction until destruction, so that only one
// process at a time works on what the file guards. The lock is the kernel's (flock): it goes
// with the process, also when the process dies, and a file left behind locks nothing.
class FolderLock {
public:
    enum class State {
        Held,           // this object holds the lock
        HeldElsewhere,  // another open of the file holds it (another process, as a rule)
        Failed,         // the file could not be opened or created; see reason()
    };

    // Opens or creates the file and tries to take the lock once, without waiting.
    explicit FolderLock(const std::string& path);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    State state() const { return state_; }
    // Why the lock could not be taken; empty when it is held.
    const std::string& reason() const { return reason_; }

private:
    int fd_ = -1;
    State state_ = State::Failed;
    std::string reason_;
};

}  // namespace tessel
