#pragma once

#include "VfsShim.h"

#include <algorithm>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

// An SQLite file layer over the default one that remembers, per file, what every write and
// truncation since the file's last sync replaced. After a chosen number of writes, truncations
// and syncs the power goes: every file is put back as it was at its last sync and the process
// stops at once (SIGKILL), the operation in progress never done.
namespace PowerLossVfs {
inline constexpr const char* Name = "powerloss";
// Registers the layer (once).
inline void Register();
// The power goes at the `n`-th operation from now (1: the next one); 0 never.
inline void CutAt(long n);
} // namespace PowerLossVfs

namespace PowerLossVfsDetail {
struct Undo {
    sqlite3_int64 offset;
    std::string bytes;        // what was at offset
    sqlite3_int64 sizeBefore; // the file's size before the operation
};

inline long opsLeft = 0;
// Since the last sync of each file, by path: kept past a close, as a closed file is not synced.
inline std::map<std::string, std::vector<Undo>> unsynced;

// Every file as it was at its last sync, then the process stops.
[[noreturn]] inline void Cut() {
    for (auto& [path, undos] : unsynced) {
        const int fd = ::open(path.c_str(), O_WRONLY);
        if (fd < 0) continue;
        for (auto it = undos.rbegin(); it != undos.rend(); ++it) {
            if (!it->bytes.empty() &&
                pwrite(fd, it->bytes.data(), it->bytes.size(), static_cast<off_t>(it->offset)) < 0)
                break;
            if (ftruncate(fd, static_cast<off_t>(it->sizeBefore)) != 0) break;
        }
        ::close(fd);
    }
    raise(SIGKILL);
    _exit(99);
}

inline void Tick() {
    if (opsLeft > 0 && --opsLeft == 0) Cut();
}

// Remembers what [offset, offset + n) holds now, before it is overwritten or cut off.
inline int Remember(sqlite3_file* f, sqlite3_int64 offset, sqlite3_int64 n) {
    sqlite3_file* real = VfsShim::Of(f)->real();
    sqlite3_int64 size = 0;
    if (int rc = real->pMethods->xFileSize(real, &size); rc != SQLITE_OK) return rc;
    Undo undo{offset, {}, size};
    const sqlite3_int64 end = std::min(offset + n, size);
    if (end > offset) {
        undo.bytes.resize(static_cast<size_t>(end - offset));
        if (int rc =
                real->pMethods->xRead(real, undo.bytes.data(), static_cast<int>(undo.bytes.size()), offset);
            rc != SQLITE_OK)
            return rc;
    }
    unsynced[VfsShim::Of(f)->path].push_back(std::move(undo));
    return SQLITE_OK;
}

inline int Write(sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
    Tick();
    if (int rc = Remember(f, o, n); rc != SQLITE_OK) return rc;
    return VfsShim::Write(f, b, n, o);
}
inline int Truncate(sqlite3_file* f, sqlite3_int64 size) {
    Tick();
    if (int rc = Remember(f, size, INT32_MAX); rc != SQLITE_OK) return rc;
    return VfsShim::Truncate(f, size);
}
inline int Sync(sqlite3_file* f, int flags) {
    Tick();
    const int rc = VfsShim::Sync(f, flags);
    if (rc == SQLITE_OK) unsynced.erase(VfsShim::Of(f)->path);
    return rc;
}

inline const sqlite3_io_methods Methods = VfsShim::Methods(Write, Truncate, Sync);

inline int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    return VfsShim::OpenReal(name, f, flags, outFlags, &Methods);
}

inline sqlite3_vfs vfs;
} // namespace PowerLossVfsDetail

inline void PowerLossVfs::Register() {
    VfsShim::Register(PowerLossVfsDetail::vfs, Name, PowerLossVfsDetail::Open);
}

inline void PowerLossVfs::CutAt(long n) {
    PowerLossVfsDetail::opsLeft = n;
}
