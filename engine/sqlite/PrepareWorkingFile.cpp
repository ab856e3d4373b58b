/*
 * Puts a database file in place by copying a shipped one, so that the final name only ever appears
 * on a finished copy. PrepareWorkingFile checks both paths, has CopyDurably write and flush a
 * ".partial" neighbour, clears stale journals, then renames. Failed system calls become
 * filesystem_error exceptions, and descriptors close themselves as these unwind.
 */
#include "engine/sqlite/PrepareWorkingFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace tessel {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void Fail(const char* what, const fs::path& path, int error) {
    throw fs::filesystem_error(what, path, std::error_code(error, std::generic_category()));
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return fd_; }
    // Closes now, so that a failing close (the last chance to report a write error) is seen.
    int Close() {
        // Forgetting the number even when close fails keeps the destructor from closing it again,
        // when it might already belong to another open file.
        const int rc = ::close(fd_);
        fd_ = -1;
        return rc;
    }

private:
    int fd_;
};

void CopyDurably(const fs::path& from, const fs::path& to) {
    FileDescriptor source(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
    if (source.Get() < 0) {
        Fail("cannot read shipped database", from, errno);
    }
    // O_TRUNC matters when a longer leftover exists: without it the old tail would stay behind the
    // new data.
    FileDescriptor target(::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (target.Get() < 0) {
        Fail("cannot create database copy", to, errno);
    }
    char buffer[64 * 1024];
    while (true) {
        const ssize_t got = ::read(source.Get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            Fail("cannot read shipped database", from, errno);
        }
        if (got == 0) {
            break;
        }
        // write may take less than asked: if 40000 of 65536 bytes go out, the next pass starts at
        // buffer + 40000 with 25536 left.
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(target.Get(), buffer + done, static_cast<std::size_t>(got - done));
            if (put < 0) {
                if (errno == EINTR) {
                    continue;
                }
                Fail("cannot write database copy", to, errno);
            }
            done += put;
        }
    }
    if (::fsync(target.Get()) != 0 || target.Close() != 0) {
        Fail("cannot write database copy", to, errno);
    }
}

}  // namespace

void RemoveOrphanedJournals(const fs::path& databasePath) {
    // Journals beside an existing database may hold changes it still needs, so they stay.
    if (fs::exists(databasePath)) {
        return;
    }
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        fs::path journal = databasePath;
        // += extends the file name itself (a.db becomes a.db-wal), where /= would name a child.
        // Removing a missing file is no error.
        journal += suffix;
        fs::remove(journal);
    }
}

WorkingFileResult PrepareWorkingFile(const fs::path& shippedPath, const fs::path& workingPath) {
    if (fs::exists(workingPath)) {
        return WorkingFileResult::AlreadyPresent;
    }
    if (!fs::is_regular_file(shippedPath)) {
        return WorkingFileResult::NoShippedFile;
    }
    if (workingPath.has_parent_path()) {
        fs::create_directories(workingPath.parent_path());
    }
    // A temporary left by an earlier stop is simply overwritten.
    fs::path temporary = workingPath;
    temporary += ".partial";
    try {
        CopyDurably(shippedPath, temporary);
        // Has to precede the rename: once the working file exists, this call returns without
        // removing anything.
        RemoveOrphanedJournals(workingPath);
        fs::rename(temporary, workingPath);
    } catch (...) {
        // The error_code overload doesn't throw, so the caller gets the original failure.
        std::error_code ignored;
        fs::remove(temporary, ignored);
        throw;
    }
    return WorkingFileResult::Copied;
}

}  // namespace tessel
