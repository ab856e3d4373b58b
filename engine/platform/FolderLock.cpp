#include "engine/platform/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tessel {

namespace {

std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Whether the open file is still the one at the path (not deleted or replaced since it was opened).
bool StillAt(int fd, const std::string& path) {
    struct stat open {};
    struct stat named {};
    return fstat(fd, &open) == 0 && stat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
           open.st_ino == named.st_ino;
}

}  // namespace

FolderLock::FolderLock(const std::string& path) {
    // The folder first: a lock file deleted under a running copy must not let a second one in.
    folderFd_ = open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd_ < 0) {
        reason_ = std::strerror(errno);
        return;
    }
    if (!TakeLock(folderFd_)) {
        Release();
        return;
    }
    // The file too, for copies that lock only the file. One replaced between its open and its lock
    // is opened again, so the lock taken is on the file at the path.
    for (int attempt = 0; attempt < 8; ++attempt) {
        fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd_ < 0) {
            state_ = State::Failed;
            reason_ = std::strerror(errno);
            Release();
            return;
        }
        if (!TakeLock(fd_)) {
            Release();
            return;
        }
        if (StillAt(fd_, path)) {
            state_ = State::Held;
            reason_.clear();
            return;
        }
        close(fd_);
        fd_ = -1;
    }
    state_ = State::Failed;
    reason_ = "the lock file keeps being replaced";
    Release();
}

bool FolderLock::TakeLock(int fd) {
    int rc;
    do {
        rc = flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc == 0) {
        return true;
    }
    state_ = errno == EWOULDBLOCK ? State::HeldElsewhere : State::Failed;
    reason_ = std::strerror(errno);
    return false;
}

void FolderLock::Release() {
    for (int* fd : {&fd_, &folderFd_}) {
        if (*fd >= 0) {
            close(*fd);
            *fd = -1;
        }
    }
}

FolderLock::~FolderLock() {
    Release();
}

}  // namespace tessel
