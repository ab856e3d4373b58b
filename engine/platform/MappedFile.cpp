/*
 * Opens a file, checks that it has bytes, maps it read-only and hands the mapping to a shared
 * owner that unmaps it on destruction.
 */
#include "engine/platform/MappedFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tessel {

std::shared_ptr<const MappedFile> MappedFile::Open(const std::string& path, std::string& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return nullptr;
    }
    struct stat info {};
    // mmap rejects a length of zero, so an empty file is turned away here.
    if (::fstat(fd, &info) != 0 || info.st_size <= 0) {
        error = path + " is empty or cannot be read";
        ::close(fd);
        return nullptr;
    }
    const auto size = static_cast<std::size_t>(info.st_size);
    void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    // close may change errno, so the reason is saved first.
    const int mapError = errno;
    // The mapping keeps the file; the descriptor is not needed any more.
    ::close(fd);
    if (mapped == MAP_FAILED) {
        error = "cannot map " + path + ": " + std::strerror(mapError);
        return nullptr;
    }
    // The constructor is private, which rules out std::make_shared.
    return std::shared_ptr<const MappedFile>(new MappedFile(static_cast<const unsigned char*>(mapped), size));
}

MappedFile::~MappedFile() {
    ::munmap(const_cast<unsigned char*>(data_), size_);
}

}  // namespace tessel
