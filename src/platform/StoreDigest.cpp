/*
 * Folds the prefs table into one 64-bit hash and appends the event, the row count and the hash to
 * a file named by the environment. Rows are taken in key order, so the same content gives the same
 * digest whatever order it was inserted in.
 */
#include "platform/StoreDigest.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sqlite3.h>

namespace {
// 64-bit FNV-1a: no collision resistance needed, only a change in any byte seen.
void Mix(std::uint64_t& hash, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i)
        hash = (hash ^ bytes[i]) * 0x100000001b3ULL;
}
} // namespace

void AppendStoreDigest(sqlite3* db, std::string_view event) {
    const char* file = std::getenv("SORTOPOLIS_STORE_DIGESTS");
    if (!file || !*file || !db) return;
    sqlite3_stmt* query = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, value FROM prefs ORDER BY key", -1, &query, nullptr) != SQLITE_OK)
        return;
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    long rows = 0;
    for (; sqlite3_step(query) == SQLITE_ROW; ++rows) {
        // Read before the text and blob calls below, which may convert the value and leave its
        // type undefined.
        const int type = sqlite3_column_type(query, 1);
        // The closing zero byte is mixed in too, so it marks where the key ends.
        Mix(hash, sqlite3_column_text(query, 0),
            static_cast<std::size_t>(sqlite3_column_bytes(query, 0)) + 1);
        Mix(hash, &type, sizeof type);
        // A real is mixed by its bits: its text form rounds.
        if (type == SQLITE_FLOAT) {
            const double value = sqlite3_column_double(query, 1);
            Mix(hash, &value, sizeof value);
        } else if (type != SQLITE_NULL) {
            const void* value = sqlite3_column_blob(query, 1);
            const int size = sqlite3_column_bytes(query, 1);
            // An integer comes here as its decimal text: 12 mixes length 2, then "12"; the type
            // mixed before keeps it apart from the text "12".
            Mix(hash, &size, sizeof size);
            if (size > 0) Mix(hash, value, static_cast<std::size_t>(size));
        }
    }
    sqlite3_finalize(query);
    char line[64];
    std::snprintf(line, sizeof line, " %ld %016llx\n", rows, static_cast<unsigned long long>(hash));
    std::ofstream(file, std::ios::app) << event << line;
}
