#pragma once

#include <sqlite3.h>

// An SQLite file layer over the default one whose files, once doomed, fail every write with a
// chosen code: a file that went bad while the game had it open. Files opened later are sound.
namespace FaultyVfs {
inline constexpr const char* Name = "faulty";
// Registers the layer (once).
void Register();
// Every file open now fails its writes with `rc` from here on.
void DoomOpenFiles(int rc);
} // namespace FaultyVfs
