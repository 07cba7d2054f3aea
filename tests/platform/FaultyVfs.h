#pragma once

#include "VfsShim.h"
#include "platform/SqliteStore.h"

#include <filesystem>
#include <memory>

// An SQLite file layer over the default one whose files, once doomed, fail every write with a
// chosen code: a file that went bad while the game had it open. Files opened later are sound.
namespace FaultyVfs {
inline constexpr const char* Name = "faulty";
// Registers the layer (once).
inline void Register();
// Every file open now fails its writes with `rc` from here on.
inline void DoomOpenFiles(int rc);
// A real store at `file` on this layer (registered first); null when it could not be opened.
inline std::unique_ptr<SqliteStore> OpenStore(const std::filesystem::path& file);
} // namespace FaultyVfs

namespace FaultyVfsDetail {
inline int generation = 0;
inline int doomedBefore = 0;
inline int failure = SQLITE_OK;

inline int Write(sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
    if (VfsShim::Of(f)->generation < doomedBefore) return failure;
    return VfsShim::Write(f, b, n, o);
}

inline const sqlite3_io_methods Methods = VfsShim::Methods(Write);

inline int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    const int rc = VfsShim::OpenReal(name, f, flags, outFlags, &Methods);
    if (rc == SQLITE_OK) VfsShim::Of(f)->generation = generation;
    return rc;
}

inline sqlite3_vfs vfs;
} // namespace FaultyVfsDetail

inline void FaultyVfs::Register() {
    VfsShim::Register(FaultyVfsDetail::vfs, Name, FaultyVfsDetail::Open);
}

inline void FaultyVfs::DoomOpenFiles(int rc) {
    using namespace FaultyVfsDetail;
    failure = rc;
    doomedBefore = ++generation;
}

inline std::unique_ptr<SqliteStore> FaultyVfs::OpenStore(const std::filesystem::path& file) {
    Register();
    SqliteStore::Options options;
    options.vfs = Name;
    return SqliteStore::Open(file, options).store;
}
