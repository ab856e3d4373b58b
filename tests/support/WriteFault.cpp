/*
 * Puts an SQLite VFS over the system's default one, so that a chosen write or sync can be made to
 * fail. SQLite calls the layer's functions, which pass each call on to the system's VFS or to the
 * system's file stored behind the layer's own record. Writes and syncs advance one counter and
 * fail by it, while truncations and deletions only consult it. That counter and the chosen fault
 * are plain globals shared by every file of the layer, and the WriteFault object merely sets and
 * reads them.
 */
#include "support/WriteFault.h"

#include <sqlite3.h>

#include <cstring>
#include <stdexcept>

namespace testing_support {

namespace {

// Fail strikes a single call, Cut strikes that call and all later ones.
enum class Fault { None, Fail, Cut };

Fault fault = Fault::None;
int at = 0;        // the write or sync that the fault strikes, counting from 1
int numbered = 0;  // writes and syncs since the last Count, Fail or Cut
sqlite3_vfs* systemVfs = nullptr;
sqlite3_vfs layer;

// Numbers one write or sync; whether it must fail.
bool Strikes() {
    // Counted before the comparison, so the first call after a reset is number 1. With Fail at 3,
    // calls 1 and 2 pass, 3 fails and 4 passes; with Cut at 3, call 4 fails too.
    ++numbered;
    if (fault == Fault::Fail) {
        return numbered == at;
    }
    return fault == Fault::Cut && numbered >= at;
}

// Whether storage is cut off: a truncation or deletion must not happen.
bool CutOff() {
    // Does not count, so truncations and deletions never shift the numbers. With Cut at 3, a
    // deletion after write 2 still goes through, and one after write 3 does not.
    return fault == Fault::Cut && numbered >= at;
}

// The layer's file: its own methods, then the system's file right behind it.
struct LayerFile {
    // Must stay the first member: SQLite holds a pointer to this base, and RealOf casts it back to
    // the whole record.
    sqlite3_file base;
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

sqlite3_file* RealOf(sqlite3_file* file) {
    return reinterpret_cast<LayerFile*>(file)->real();
}

const sqlite3_io_methods* Real(sqlite3_file* file) {
    return RealOf(file)->pMethods;
}

int Close(sqlite3_file* f) {
    return Real(f)->xClose(RealOf(f));
}
int Read(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
    return Real(f)->xRead(RealOf(f), buffer, amount, offset);
}
int Write(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
    // Decided before the system's file is touched, so a struck write leaves no part of its data
    // behind.
    if (Strikes()) {
        return SQLITE_IOERR_WRITE;
    }
    return Real(f)->xWrite(RealOf(f), buffer, amount, offset);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) {
    if (CutOff()) {
        return SQLITE_IOERR_TRUNCATE;
    }
    return Real(f)->xTruncate(RealOf(f), size);
}
int Sync(sqlite3_file* f, int flags) {
    if (Strikes()) {
        return SQLITE_IOERR_FSYNC;
    }
    return Real(f)->xSync(RealOf(f), flags);
}
int FileSize(sqlite3_file* f, sqlite3_int64* size) {
    return Real(f)->xFileSize(RealOf(f), size);
}
int Lock(sqlite3_file* f, int level) {
    return Real(f)->xLock(RealOf(f), level);
}
int Unlock(sqlite3_file* f, int level) {
    return Real(f)->xUnlock(RealOf(f), level);
}
int CheckReservedLock(sqlite3_file* f, int* out) {
    return Real(f)->xCheckReservedLock(RealOf(f), out);
}
int FileControl(sqlite3_file* f, int op, void* argument) {
    return Real(f)->xFileControl(RealOf(f), op, argument);
}
int SectorSize(sqlite3_file* f) {
    return Real(f)->xSectorSize(RealOf(f));
}
int DeviceCharacteristics(sqlite3_file* f) {
    return Real(f)->xDeviceCharacteristics(RealOf(f));
}
int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    return Real(f)->xShmMap(RealOf(f), region, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return Real(f)->xShmLock(RealOf(f), offset, n, flags);
}
void ShmBarrier(sqlite3_file* f) {
    Real(f)->xShmBarrier(RealOf(f));
}
// A killed process leaves its shared-memory index behind; the next opener rebuilds it from the log.
int ShmUnmap(sqlite3_file* f, int deleteFlag) {
    return Real(f)->xShmUnmap(RealOf(f), CutOff() ? 0 : deleteFlag);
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

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    auto* own = reinterpret_cast<LayerFile*>(file);
    own->base.pMethods = nullptr;
    const int rc = systemVfs->xOpen(systemVfs, name, own->real(), flags, outFlags);
    // Goes by the system file's methods and not by rc: SQLite calls xClose after a failed open too
    // when pMethods is set, and that close must reach the system's file.
    if (own->real()->pMethods != nullptr) {
        own->base.pMethods = &kMethods;
    }
    return rc;
}

int Delete(sqlite3_vfs*, const char* name, int syncDirectory) {
    if (CutOff()) {
        return SQLITE_IOERR_DELETE;
    }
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

// Restarts the count along with the fault, so n is counted from this call on.
void Number(Fault kind, int n) {
    fault = kind;
    at = n;
    numbered = 0;
}

}  // namespace

WriteFault::WriteFault() {
    // A non-null systemVfs marks a living instance. Throwing here, before anything is changed,
    // leaves that instance working.
    if (systemVfs != nullptr) {
        throw std::logic_error("one WriteFault at a time");
    }
    sqlite3_initialize();
    // Null asks for the default VFS. This must come before the layer is registered, or the layer
    // would find itself and forward to itself.
    systemVfs = sqlite3_vfs_find(nullptr);
    std::memset(&layer, 0, sizeof layer);
    layer.iVersion = 1;
    // SQLite allocates this many bytes for each file, which must hold the layer's record and the
    // system's file behind it.
    layer.szOsFile = static_cast<int>(sizeof(LayerFile)) + systemVfs->szOsFile;
    layer.mxPathname = systemVfs->mxPathname;
    layer.zName = "write-fault";
    layer.xOpen = Open;
    layer.xDelete = Delete;
    layer.xAccess = Access;
    layer.xFullPathname = FullPathname;
    layer.xRandomness = Randomness;
    layer.xSleep = Sleep;
    layer.xCurrentTime = CurrentTime;
    layer.xGetLastError = GetLastError;
    Count();
    // The 1 makes the layer the default, so databases opened without naming a VFS use it.
    sqlite3_vfs_register(&layer, 1);
}

WriteFault::~WriteFault() {
    // Connections opened through the layer must be closed by now, as Open, Delete and the others
    // need systemVfs, which is null afterwards.
    sqlite3_vfs_unregister(&layer);
    Count();
    systemVfs = nullptr;
}

void WriteFault::Count() {
    Number(Fault::None, 0);
}

void WriteFault::Fail(int n) {
    Number(Fault::Fail, n);
}

void WriteFault::Cut(int n) {
    Number(Fault::Cut, n);
}

int WriteFault::Numbered() const {
    return numbered;
}

bool WriteFault::Struck() const {
    // Stays true once the fault has come: after Fail(2) it still holds at the fifth write, though
    // that one succeeded.
    return fault != Fault::None && numbered >= at;
}

}  // namespace testing_support
