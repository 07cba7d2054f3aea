#pragma once

#include <string_view>

struct sqlite3;

// A testing aid for kill tests: with SORTOPOLIS_STORE_DIGESTS=FILE in the environment, the store
// appends one line to FILE when it has opened a save and just before each commit: the event
// ("open" or "commit"), the number of keys and a digest of every key and value of the prefs table
// as SQLite reads it (write-ahead log included). Written before the commit, so a process killed at
// any moment has logged the state its file holds. Without the variable nothing is read or written.
void AppendStoreDigest(sqlite3* db, std::string_view event);
