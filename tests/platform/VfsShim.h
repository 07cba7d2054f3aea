#pragma once

#include <cstring>
#include <sqlite3.h>

// The common part of the test file layers over SQLite's default one: a file that forwards
// every call to the real file, and the registration. A layer gives its own write, truncate and
// sync and keeps the rest.
namespace VfsShim {
struct File {
    sqlite3_file base;
    const char* path; // SQLite keeps the name alive while the file is open
    int generation;   // for the layer's own use
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

inline File* Of(sqlite3_file* f) {
    return reinterpret_cast<File*>(f);
}

inline sqlite3_vfs*& Underlying() {
    static sqlite3_vfs* underlying = nullptr;
    return underlying;
}

inline int Close(sqlite3_file* f) {
    return Of(f)->real()->pMethods->xClose(Of(f)->real());
}
inline int Read(sqlite3_file* f, void* b, int n, sqlite3_int64 o) {
    return Of(f)->real()->pMethods->xRead(Of(f)->real(), b, n, o);
}
inline int Write(sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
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

using WriteFn = int (*)(sqlite3_file*, const void*, int, sqlite3_int64);
using TruncateFn = int (*)(sqlite3_file*, sqlite3_int64);
using SyncFn = int (*)(sqlite3_file*, int);

// Version 2: no memory-mapped pages, so every write goes through `write`.
constexpr sqlite3_io_methods Methods(WriteFn write, TruncateFn truncate = Truncate, SyncFn sync = Sync) {
    return {2,
            Close,
            Read,
            write,
            truncate,
            sync,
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
}

// Opens the real file under `f` and gives it the layer's `methods`.
inline int OpenReal(sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags,
                    const sqlite3_io_methods* methods) {
    File* file = Of(f);
    std::memset(file, 0, sizeof(File));
    sqlite3_vfs* underlying = Underlying();
    const int rc = underlying->xOpen(underlying, name, file->real(), flags, outFlags);
    if (rc != SQLITE_OK) return rc;
    file->path = name ? name : "";
    file->base.pMethods = methods;
    return SQLITE_OK;
}

// Registers `vfs` as the layer `name` over the default one, its files opened by `open` (once).
inline void Register(sqlite3_vfs& vfs, const char* name, decltype(sqlite3_vfs::xOpen) open) {
    if (vfs.zName) return;
    if (!Underlying()) Underlying() = sqlite3_vfs_find(nullptr);
    vfs = *Underlying();
    vfs.zName = name;
    vfs.szOsFile = static_cast<int>(sizeof(File)) + Underlying()->szOsFile;
    vfs.xOpen = open;
    vfs.pAppData = nullptr;
    sqlite3_vfs_register(&vfs, 0);
}
} // namespace VfsShim
