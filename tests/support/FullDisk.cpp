/*
 * Puts a file layer in front of SQLite's default VFS and makes it the new default. Calls are
 * forwarded to the system's VFS or file; only Write consults the full flag and may refuse. Each
 * open file is one block of memory holding a LayerFile and, right behind it, the system's own file
 * object. The layer, the system VFS pointer and the flag are globals set up by the constructor and
 * reset by the destructor, so databases opened through the layer must be closed before the
 * FullDisk is destroyed.
 */
#include "support/FullDisk.h"

#include <sqlite3.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace testing_support {

namespace {

std::atomic<bool> full{false};
sqlite3_vfs* systemVfs = nullptr;
// SQLite keeps a pointer to a registered VFS instead of copying it, so this needs static storage.
sqlite3_vfs layer;

// The layer's file: its own methods, then the system's file right behind it.
struct LayerFile {
    // Must stay the first member: SQLite passes a sqlite3_file pointer, and Of casts it straight
    // to a LayerFile.
    sqlite3_file base;
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

LayerFile* Of(sqlite3_file* file) {
    return reinterpret_cast<LayerFile*>(file);
}

const sqlite3_io_methods* Real(sqlite3_file* file) {
    return Of(file)->real()->pMethods;
}

// Closes the system's file only; the memory of both objects belongs to SQLite.
int Close(sqlite3_file* f) {
    return Real(f)->xClose(Of(f)->real());
}
int Read(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
    return Real(f)->xRead(Of(f)->real(), buffer, amount, offset);
}
// When full, compares the end of the write with the file's present size. In a file of 4096 bytes,
// 4096 bytes at offset 0 end at 4096 and pass, while the same amount at offset 4096 would end at
// 8192 and gives SQLITE_FULL. A size that cannot be read counts as full too.
int Write(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
    if (full) {
        sqlite3_int64 size = 0;
        if (Real(f)->xFileSize(Of(f)->real(), &size) != SQLITE_OK || offset + amount > size) {
            return SQLITE_FULL;
        }
    }
    return Real(f)->xWrite(Of(f)->real(), buffer, amount, offset);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) {
    return Real(f)->xTruncate(Of(f)->real(), size);
}
int Sync(sqlite3_file* f, int flags) {
    return Real(f)->xSync(Of(f)->real(), flags);
}
int FileSize(sqlite3_file* f, sqlite3_int64* size) {
    return Real(f)->xFileSize(Of(f)->real(), size);
}
int Lock(sqlite3_file* f, int level) {
    return Real(f)->xLock(Of(f)->real(), level);
}
int Unlock(sqlite3_file* f, int level) {
    return Real(f)->xUnlock(Of(f)->real(), level);
}
int CheckReservedLock(sqlite3_file* f, int* out) {
    return Real(f)->xCheckReservedLock(Of(f)->real(), out);
}
int FileControl(sqlite3_file* f, int op, void* argument) {
    return Real(f)->xFileControl(Of(f)->real(), op, argument);
}
int SectorSize(sqlite3_file* f) {
    return Real(f)->xSectorSize(Of(f)->real());
}
int DeviceCharacteristics(sqlite3_file* f) {
    return Real(f)->xDeviceCharacteristics(Of(f)->real());
}
// The shared-memory methods, which WAL mode uses, are forwarded without looking at the full flag.
int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    return Real(f)->xShmMap(Of(f)->real(), region, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return Real(f)->xShmLock(Of(f)->real(), offset, n, flags);
}
void ShmBarrier(sqlite3_file* f) {
    Real(f)->xShmBarrier(Of(f)->real());
}
int ShmUnmap(sqlite3_file* f, int deleteFlag) {
    return Real(f)->xShmUnmap(Of(f)->real(), deleteFlag);
}

// Without memory-mapped reads (version 2 of the methods): every page goes through Read and Write.
const sqlite3_io_methods kMethods = {
    2,
    Close,
    Read,
    Write,
    Truncate,
    Sync,
    FileSize,
    Lock,
    Unlock,
    CheckReservedLock,
    FileControl,
    SectorSize,
    DeviceCharacteristics,
    ShmMap,
    ShmLock,
    ShmBarrier,
    ShmUnmap,
    nullptr,
    nullptr,
};

// SQLite calls xClose after a failed open too if pMethods is set. The layer therefore starts with
// null and installs its methods only when the system's file has some, so that Close always has a
// real file to forward to.
int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    LayerFile* own = Of(file);
    own->base.pMethods = nullptr;
    const int rc = systemVfs->xOpen(systemVfs, name, own->real(), flags, outFlags);
    if (own->real()->pMethods != nullptr) {
        own->base.pMethods = &kMethods;
    }
    return rc;
}

// This and the following VFS methods pass systemVfs on in place of the layer, because the system's
// functions expect their own structure.
int Delete(sqlite3_vfs*, const char* name, int syncDirectory) {
    return systemVfs->xDelete(systemVfs, name, syncDirectory);
}
int Access(sqlite3_vfs*, const char* name, int flags, int* out) {
    return systemVfs->xAccess(systemVfs, name, flags, out);
}
int FullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
    return systemVfs->xFullPathname(systemVfs, name, size, out);
}
int Randomness(sqlite3_vfs*, int size, char* out) {
    return systemVfs->xRandomness(systemVfs, size, out);
}
int Sleep(sqlite3_vfs*, int microseconds) {
    return systemVfs->xSleep(systemVfs, microseconds);
}
int CurrentTime(sqlite3_vfs*, double* out) {
    return systemVfs->xCurrentTime(systemVfs, out);
}
int GetLastError(sqlite3_vfs*, int size, char* out) {
    return systemVfs->xGetLastError(systemVfs, size, out);
}

}  // namespace

FullDisk::FullDisk() {
    // A second layer would find the first as the default VFS and then forward to itself.
    if (systemVfs != nullptr) {
        throw std::logic_error("one FullDisk at a time");
    }
    sqlite3_initialize();
    systemVfs = sqlite3_vfs_find(nullptr);
    std::memset(&layer, 0, sizeof layer);
    // Version 1 tells SQLite not to use the later time and system-call methods, which memset has
    // left null.
    layer.iVersion = 1;
    // SQLite allocates this many bytes for each file. Without the system's share, its xOpen would
    // write past the end of the block.
    layer.szOsFile = static_cast<int>(sizeof(LayerFile)) + systemVfs->szOsFile;
    layer.mxPathname = systemVfs->mxPathname;
    layer.zName = "full-disk";
    layer.xOpen = Open;
    layer.xDelete = Delete;
    layer.xAccess = Access;
    layer.xFullPathname = FullPathname;
    layer.xRandomness = Randomness;
    layer.xSleep = Sleep;
    layer.xCurrentTime = CurrentTime;
    layer.xGetLastError = GetLastError;
    full = false;
    // The 1 makes the layer the default, so code that names no VFS gets it.
    sqlite3_vfs_register(&layer, 1);
}

FullDisk::~FullDisk() {
    // Unregistered first, so that no new open can reach the layer once systemVfs is null.
    sqlite3_vfs_unregister(&layer);
    full = false;
    systemVfs = nullptr;
}

void FullDisk::Fill(bool isFull) {
    full = isFull;
}

}  // namespace testing_support
