/*
 * Puts a layer between SQLite and its default file system that passes calls through but can refuse
 * writes. Open places a small head before each real file and points it at kMethods; from then on
 * SQLite calls the functions here, and each finds the real file behind the head. The state is
 * global to the process: the constructor fills it in before registering the layer, and the
 * destructor unregisters the layer before clearing it.
 */
#include "support/FullDisk.h"

#include <sqlite3.h>

#include <atomic>
#include <stdexcept>

namespace zg::test {
namespace {

// Atomic, so that a test can fill the disk or read the count while a connection writes on another
// thread.
std::atomic<bool> g_full{false};
std::atomic<int> g_refused{0};
// The default file system found by the constructor. Being non-null also marks that a FullDisk is
// alive.
sqlite3_vfs* g_real = nullptr;
sqlite3_vfs g_layer{};

// The layer's file: its own head, then the real file's, in one block SQLite allocates.
struct LayerFile {
    // Must stay the first member: SQLite passes a pointer to it, which the functions below cast
    // back to the whole LayerFile.
    sqlite3_file head;
    // The real file starts right after this struct, in the extra room that szOsFile asks for.
    sqlite3_file* Real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

sqlite3_file* Real(sqlite3_file* f) {
    return reinterpret_cast<LayerFile*>(f)->Real();
}

int Close(sqlite3_file* f) {
    return Real(f)->pMethods->xClose(Real(f));
}
int Read(sqlite3_file* f, void* p, int n, sqlite3_int64 at) {
    return Real(f)->pMethods->xRead(Real(f), p, n, at);
}
int Write(sqlite3_file* f, const void* p, int n, sqlite3_int64 at) {
    // Checked before the real file is touched, so a refused write changes nothing on disk. No
    // other method looks at g_full. The count goes up per write call, so one transaction may add
    // several.
    if (g_full) {
        ++g_refused;
        return SQLITE_FULL;
    }
    return Real(f)->pMethods->xWrite(Real(f), p, n, at);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) {
    return Real(f)->pMethods->xTruncate(Real(f), size);
}
int Sync(sqlite3_file* f, int flags) {
    return Real(f)->pMethods->xSync(Real(f), flags);
}
int FileSize(sqlite3_file* f, sqlite3_int64* size) {
    return Real(f)->pMethods->xFileSize(Real(f), size);
}
int Lock(sqlite3_file* f, int level) {
    return Real(f)->pMethods->xLock(Real(f), level);
}
int Unlock(sqlite3_file* f, int level) {
    return Real(f)->pMethods->xUnlock(Real(f), level);
}
int CheckReservedLock(sqlite3_file* f, int* out) {
    return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
}
int FileControl(sqlite3_file* f, int op, void* arg) {
    return Real(f)->pMethods->xFileControl(Real(f), op, arg);
}
int SectorSize(sqlite3_file* f) {
    return Real(f)->pMethods->xSectorSize(Real(f));
}
int DeviceCharacteristics(sqlite3_file* f) {
    return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
}
// The shared memory calls serve SQLite's write-ahead log. The caller gets the real file's mapping,
// so what is then stored in that memory does not pass through Write.
int ShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** p) {
    return Real(f)->pMethods->xShmMap(Real(f), page, size, extend, p);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
}
void ShmBarrier(sqlite3_file* f) {
    Real(f)->pMethods->xShmBarrier(Real(f));
}
int ShmUnmap(sqlite3_file* f, int deleteFlag) {
    return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag);
}

// Version 2: no memory-mapped reads, which the store does not ask for.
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

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    LayerFile* file = reinterpret_cast<LayerFile*>(f);
    // The real file system gets its own handle and the very same name pointer, since SQLite can
    // keep URI parameters alongside the name.
    int rc = g_real->xOpen(g_real, name, file->Real(), flags, outFlags);
    if (rc != SQLITE_OK) {
        // SQLite closes a file after a failed open if its methods are set. The real file is
        // therefore closed here by that same rule, and the head is left null so that SQLite does
        // not call Close on it.
        if (file->Real()->pMethods) file->Real()->pMethods->xClose(file->Real());
        file->head.pMethods = nullptr;
        return rc;
    }
    file->head.pMethods = &kMethods;
    return rc;
}

// The rest is the real file system's, called with the real one's own handle.
int Delete(sqlite3_vfs*, const char* name, int syncDir) {
    return g_real->xDelete(g_real, name, syncDir);
}
int Access(sqlite3_vfs*, const char* name, int flags, int* out) {
    return g_real->xAccess(g_real, name, flags, out);
}
int FullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
    return g_real->xFullPathname(g_real, name, n, out);
}
int Randomness(sqlite3_vfs*, int n, char* out) {
    return g_real->xRandomness(g_real, n, out);
}
int Sleep(sqlite3_vfs*, int microseconds) {
    return g_real->xSleep(g_real, microseconds);
}
int CurrentTime(sqlite3_vfs*, double* out) {
    return g_real->xCurrentTime(g_real, out);
}
int GetLastError(sqlite3_vfs*, int n, char* out) {
    return g_real->xGetLastError(g_real, n, out);
}
int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) {
    return g_real->xCurrentTimeInt64(g_real, out);
}

} // namespace

FullDisk::FullDisk() {
    // Thrown before any global changes, so the FullDisk already alive keeps working.
    if (g_real) throw std::logic_error("one FullDisk at a time");
    // Looked up before the layer is registered as default; afterwards this would find the layer
    // itself and every call would loop.
    g_real = sqlite3_vfs_find(nullptr);
    g_layer = sqlite3_vfs{};
    g_layer.iVersion = 2;
    // SQLite allocates this many bytes per file. With a head of 8 bytes and a real file of 120 it
    // would be 128, the real one starting at byte 8.
    g_layer.szOsFile = static_cast<int>(sizeof(LayerFile)) + g_real->szOsFile;
    g_layer.mxPathname = g_real->mxPathname;
    g_layer.zName = "zg-full-disk";
    g_layer.xOpen = Open;
    g_layer.xDelete = Delete;
    g_layer.xAccess = Access;
    g_layer.xFullPathname = FullPathname;
    g_layer.xRandomness = Randomness;
    g_layer.xSleep = Sleep;
    g_layer.xCurrentTime = CurrentTime;
    g_layer.xGetLastError = GetLastError;
    g_layer.xCurrentTimeInt64 = CurrentTimeInt64;
    g_full = false;
    g_refused = 0;
    // The 1 makes the layer the default, so connections that name no file system get it.
    sqlite3_vfs_register(&g_layer, 1);
}

FullDisk::~FullDisk() {
    sqlite3_vfs_unregister(&g_layer);
    // Lets the next FullDisk be made; the refused count stays until that constructor zeroes it.
    g_real = nullptr;
    g_full = false;
}

void FullDisk::Fill() {
    g_full = true;
}

void FullDisk::Free() {
    g_full = false;
}

int FullDisk::Refused() const {
    return g_refused;
}

} // namespace zg::test
