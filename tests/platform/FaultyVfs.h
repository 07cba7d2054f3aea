#pragma once

#include <cstring>
#include <sqlite3.h>

// An SQLite file layer over the default one whose files, once doomed, fail every write with a
// chosen code: a file that went bad while the game had it open. Files opened later are sound.
namespace FaultyVfs {
inline constexpr const char* Name = "faulty";
// Registers the layer (once).
inline void Register();
// Every file open now fails its writes with `rc` from here on.
inline void DoomOpenFiles(int rc);
} // namespace FaultyVfs

namespace FaultyVfsDetail {
struct File {
    sqlite3_file base;
    int generation;
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

inline sqlite3_vfs* underlying = nullptr;
inline int generation = 0;
inline int doomedBefore = 0;
inline int failure = SQLITE_OK;

inline File* Of(sqlite3_file* f) {
    return reinterpret_cast<File*>(f);
}

inline int Close(sqlite3_file* f) {
    return Of(f)->real()->pMethods->xClose(Of(f)->real());
}
inline int Read(sqlite3_file* f, void* b, int n, sqlite3_int64 o) {
    return Of(f)->real()->pMethods->xRead(Of(f)->real(), b, n, o);
}
inline int Write(sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
    if (Of(f)->generation < doomedBefore) return failure;
    return Of(f)->real()->pMethods->xWrite(Of(f)->real(), b, n, o);
}
inline int Truncate(sqlite3_file* f, sqlite3_int64 size) {
    return Of(f)->real()->pMethods->xTruncate(Of(f)->real(), size);
}
inline int Sync(sqlite3_file* f, int flags) {
    return Of(f)->real()->pMethods->xSync(Of(f)->real(), flags);
}
inline int FileSize(sqlite3_file* f, sqlite3_int64* size) {
    return Of(f)->real()->pMethods->xFileSize(Of(f)->real(), size);
}
inline int Lock(sqlite3_file* f, int level) {
    return Of(f)->real()->pMethods->xLock(Of(f)->real(), level);
}
inline int Unlock(sqlite3_file* f, int level) {
    return Of(f)->real()->pMethods->xUnlock(Of(f)->real(), level);
}
inline int CheckReservedLock(sqlite3_file* f, int* out) {
    return Of(f)->real()->pMethods->xCheckReservedLock(Of(f)->real(), out);
}
inline int FileControl(sqlite3_file* f, int op, void* arg) {
    return Of(f)->real()->pMethods->xFileControl(Of(f)->real(), op, arg);
}
inline int SectorSize(sqlite3_file* f) {
    return Of(f)->real()->pMethods->xSectorSize(Of(f)->real());
}
inline int DeviceCharacteristics(sqlite3_file* f) {
    return Of(f)->real()->pMethods->xDeviceCharacteristics(Of(f)->real());
}
inline int ShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
    return Of(f)->real()->pMethods->xShmMap(Of(f)->real(), page, size, extend, out);
}
inline int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return Of(f)->real()->pMethods->xShmLock(Of(f)->real(), offset, n, flags);
}
inline void ShmBarrier(sqlite3_file* f) {
    Of(f)->real()->pMethods->xShmBarrier(Of(f)->real());
}
inline int ShmUnmap(sqlite3_file* f, int deleteFlag) {
    return Of(f)->real()->pMethods->xShmUnmap(Of(f)->real(), deleteFlag);
}

// Version 2: no memory-mapped pages, so every write goes through Write above.
inline const sqlite3_io_methods Methods = {2,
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
                                           nullptr};

inline int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    File* file = Of(f);
    std::memset(file, 0, sizeof(File));
    const int rc = underlying->xOpen(underlying, name, file->real(), flags, outFlags);
    if (rc != SQLITE_OK) return rc;
    file->generation = generation;
    file->base.pMethods = &Methods;
    return SQLITE_OK;
}

inline sqlite3_vfs vfs;
} // namespace FaultyVfsDetail

inline void FaultyVfs::Register() {
    using namespace FaultyVfsDetail;
    if (underlying) return;
    underlying = sqlite3_vfs_find(nullptr);
    vfs = *underlying;
    vfs.zName = Name;
    vfs.szOsFile = static_cast<int>(sizeof(File)) + underlying->szOsFile;
    vfs.xOpen = Open;
    vfs.pAppData = nullptr;
    sqlite3_vfs_register(&vfs, 0);
}

inline void FaultyVfs::DoomOpenFiles(int rc) {
    using namespace FaultyVfsDetail;
    failure = rc;
    doomedBefore = ++generation;
}
