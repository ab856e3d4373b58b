/*
 * Reads, replaces and copies whole files through POSIX descriptors, and tests by trying whether a
 * folder or file can be written. WriteAllText and CopyFile both hand ReplaceAtomically a function
 * that fills a temporary file, which then takes the target's name. Failed writes, copies and
 * folder creation are logged here, while a failed read is reported only through the empty result.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/core/Debug.h"
#include "engine/platform/Application.h"

namespace tessel {

namespace {

// write may take fewer bytes than asked: if 60 of 100 are taken, the loop goes on with the
// remaining 40. On failure errno is left for the caller to report.
bool WriteFully(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t written = write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// Writes a temporary file beside the target and renames it over the target, so a reader (or a
// crash) never sees a partly written file. `fill` writes the content into the open descriptor.
bool ReplaceAtomically(const std::string& path, const std::function<bool(int fd)>& fill) {
    static std::atomic<unsigned> counter{0};
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        // The process id separates processes and the shared counter separates threads and calls. A
        // leftover file of the same name gives EEXIST, and the next number is tried.
        temp = Debug::Concat(path, ".tmp.", getpid(), ".", counter.fetch_add(1));
        // The temporary file lies in the target's folder because rename works only within one file
        // system. O_EXCL guarantees that an existing file is not opened.
        fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) {
            break;
        }
    }
    if (fd < 0) {
        Debug::LogError(Debug::Concat("Cannot write ", path, ": ", std::strerror(errno)));
        return false;
    }
    bool ok = fill(fd);
    // Saved at once, since the later calls may overwrite errno before it is logged.
    int error = errno;
    // The content must reach the disk before the rename; otherwise a crash could leave the new
    // name on an incomplete file.
    if (ok && fsync(fd) != 0) {
        ok = false;
        error = errno;
    }
    // close comes first in the condition so the descriptor is closed after a failure too; an
    // earlier error is kept.
    if (close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (ok && rename(temp.c_str(), path.c_str()) != 0) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        unlink(temp.c_str());
        Debug::LogError(Debug::Concat("Cannot write ", path, ": ", std::strerror(error)));
    }
    return ok;
}

}  // namespace

bool Application::FileExists(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

bool Application::CopyFile(const std::string& from, const std::string& to) {
    const int source = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (source < 0) {
        Debug::LogError(Debug::Concat("Cannot copy ", from, ": ", std::strerror(errno)));
        return false;
    }
    struct stat info {};
    // Checks the open descriptor, not the path, so the answer concerns the very file that is read
    // below.
    if (fstat(source, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(source);
        Debug::LogError(Debug::Concat("Cannot copy ", from, ": not a regular file"));
        return false;
    }
    // The source is already open and the target changes only at the final rename, so a failed read
    // leaves the old target in place.
    const bool ok = ReplaceAtomically(to, [source](int target) {
        char buffer[64 * 1024];
        for (;;) {
            const ssize_t got = read(source, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got < 0) {
                return false;
            }
            if (got == 0) {
                return true;
            }
            if (!WriteFully(target, buffer, static_cast<size_t>(got))) {
                return false;
            }
        }
    });
    close(source);
    return ok;
}

std::optional<std::string> Application::ReadAllText(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    std::string text;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            close(fd);
            // A read error part way discards the text gathered so far; an empty file, by contrast,
            // gives an empty string.
            return std::nullopt;
        }
        if (got == 0) {
            break;
        }
        text.append(buffer, static_cast<size_t>(got));
    }
    close(fd);
    return text;
}

bool Application::WriteAllText(const std::string& path, std::string_view text) {
    return ReplaceAtomically(path, [text](int fd) { return WriteFully(fd, text.data(), text.size()); });
}

std::optional<std::string> Application::FolderWriteProblem(const std::string& folder) {
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) {
        // A missing folder may also be reported as an error, so that code is let through to the
        // plainer wording below.
        if (error && error != std::errc::no_such_file_or_directory) {
            return error.message();
        }
        return std::string(std::filesystem::exists(folder, error) ? "Not a directory" : "No such directory");
    }
    std::string probe = folder + "/.write-test-XXXXXX";
    // mkstemp writes the chosen name over the X characters in probe, which is how unlink finds the
    // file.
    const int fd = mkstemp(probe.data());
    if (fd < 0) {
        return std::string(std::strerror(errno));
    }
    close(fd);
    unlink(probe.c_str());
    return std::nullopt;
}

std::optional<std::string> Application::FileWriteProblem(const std::string& path) {
    // Without O_CREAT or O_TRUNC the test neither creates a file nor alters its content; a missing
    // file is reported as a problem.
    const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::string(std::strerror(errno));
    }
    close(fd);
    return std::nullopt;
}

bool Application::CreateDirectories(const std::string& path) {
    std::error_code error;
    std::filesystem::create_directories(path, error);
    std::error_code ignored;
    // create_directories returns false for a folder that already exists, so the folder itself is
    // checked. The separate error code keeps the first one for the log.
    if (std::filesystem::is_directory(path, ignored)) {
        return true;
    }
    Debug::LogError(Debug::Concat("Cannot create the folder ", path, ": ", error.message()));
    return false;
}

}  // namespace tessel
