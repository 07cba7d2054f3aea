#pragma once

#include "platform/MemoryStore.h"
#include "platform/WallClock.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// The rows of the store's table and the files around it, shared by the store, its backups and
// the salvage of a damaged file.
using StoreRows = std::map<std::string, MemoryStore::Value, std::less<>>;

struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const;
};
// A prepared statement, finalized when it goes.
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// The value in column `col` of the current row: int, float and text as the game wrote them,
// anything else kept raw.
[[nodiscard]] MemoryStore::Value ColumnValue(sqlite3_stmt* statement, int col);
// Binds a value so that ColumnValue reads it back the same.
void BindValue(sqlite3_stmt* statement, int col, const MemoryStore::Value& value);

struct ReadRowsResult {
    StoreRows rows;
    bool whole = false; // every row of the table was read without an error
    std::string error;  // the first error met, if any
};
// Reads the table row by row in the order of its rowids, without its index (a damaged index
// hides nothing): past a row that cannot be read it goes on with the following ones, so a damaged
// page costs only the rows on it. A row without a key (which the table cannot hold) is damage:
// it is left out and the table does not count as read whole.
[[nodiscard]] ReadRowsResult ReadRows(sqlite3* db);

// The value of a key in the table of the keys around the store (`meta`), none when absent or
// not an integer.
[[nodiscard]] std::optional<std::int64_t> ReadMeta(sqlite3* db, const char* key);
// A count kept there, 0 when absent or not above 0.
[[nodiscard]] std::uint64_t ReadMetaCount(sqlite3* db, const char* key);

// The keys whose value is a stored JSON record (a text starting with `{` or `[`) that does not
// parse: damage inside a value, which the file's check cannot see. The copies kept of such
// values (UnreadableCopySuffix) are not counted.
[[nodiscard]] std::vector<std::string> DamagedRecords(const StoreRows& rows);

// Opens a file for reading only, as it lies on the disk: a write-ahead log beside it is not read.
// Null when it cannot be opened.
[[nodiscard]] sqlite3* OpenFileAsItIs(const std::filesystem::path& path);

// Whether anything (a file, a dangling link) is at the path.
[[nodiscard]] bool PathTaken(const std::filesystem::path& path);
// base + suffix, or base + "-2" + suffix, "-3" … : the first that is free, with `sideSuffix`
// appended free as well (for a database and its log).
[[nodiscard]] std::filesystem::path FreePath(const std::string& base, const std::string& suffix = {},
                                             const std::string& sideSuffix = "-wal");
// The local time as it goes into file names: 20261224-113000.
[[nodiscard]] std::string FileStamp(WallTime t);
