#pragma once

#include <string>

namespace tessel {

// An exclusive lock on the folder of a lock file and on the file itself, held from construction
// until destruction, so that only one process at a time works on what the folder holds. The locks
// are the kernel's (flock): they go with the process, also when the process dies, and a file left
// behind locks nothing. The folder's lock holds also when the file is deleted or replaced meanwhile.
class FolderLock {
public:
    enum class State {
        Held,           // this object holds the lock
        HeldElsewhere,  // another open of the folder or the file holds it (another process, as a rule)
        Failed,         // the folder or the file could not be opened or created; see reason()
    };

    // Tries to take the folder's lock once, without waiting, then opens or creates the file and
    // takes its lock the same way; nothing is created when the folder is locked elsewhere.
    explicit FolderLock(const std::string& path);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    State state() const { return state_; }
    // Why the lock could not be taken; empty when it is held.
    const std::string& reason() const { return reason_; }

private:
    // Takes the lock of an open descriptor without waiting; sets state_ and reason_ when it fails.
    bool TakeLock(int fd);
    void Release();

    int folderFd_ = -1;
    int fd_ = -1;
    State state_ = State::Failed;
    std::string reason_;
};

}  // namespace tessel
