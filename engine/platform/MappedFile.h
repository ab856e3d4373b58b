#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace tessel {

// A whole file mapped read-only into memory. Its pages are the file's: the system reads them in as
// they are touched and may drop them again, so they count as the file's memory, not the program's.
class MappedFile {
public:
    // Null, with error set, when the file cannot be opened or mapped.
    static std::shared_ptr<const MappedFile> Open(const std::string& path, std::string& error);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    const unsigned char* data() const { return data_; }
    std::size_t size() const { return size_; }

private:
    MappedFile(const unsigned char* data, std::size_t size) : data_(data), size_(size) {}

    const unsigned char* data_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace tessel
