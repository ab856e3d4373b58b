#pragma once

namespace testing_support {

// A full disk for SQLite, in this process: while one of these lives, every database opened after
// it was made goes through a file layer over the system's in which, when filled, a write that would
// make a file longer fails with SQLITE_FULL, as it does when the disk has no free block left.
// Writes within a file's present length still succeed. One at a time; main thread only.
class FullDisk {
public:
    FullDisk();
    ~FullDisk();
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    // Fills the disk (true) or frees it (false). A new FullDisk starts free.
    void Fill(bool full);
};

}  // namespace testing_support
