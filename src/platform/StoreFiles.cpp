/*
 * Moves values between SQLite columns and the store's variant, scans the prefs table past rows
 * that cannot be read, and finds free names for files. A file is opened with OpenFileAsItIs, its
 * rows are gathered by ReadRows, and DamagedRecords then looks inside the values for broken JSON.
 * Whoever opens a handle closes it; a Statement has to go before that, since SQLite refuses to
 * close a connection with statements still open.
 */
#include "platform/StoreFiles.h"

#include "platform/Json.h"

#include <cctype>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <sqlite3.h>

namespace {
std::string Text(sqlite3_stmt* s, int col) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, col));
    // The length comes from SQLite, so a zero byte inside the text does not cut it short. It is
    // asked for after the text call, when it counts the bytes of the UTF-8 form.
    return {text ? text : "", static_cast<size_t>(sqlite3_column_bytes(s, col))};
}

// Percent-escapes a path for a file: URI.
std::string UriPath(const std::string& path) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            // The high four bits give the first digit, the low four the second: a space, 0x20,
            // becomes %20. A bare ? or # would end the path part of the URI.
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out;
}
} // namespace

void StatementFinalizer::operator()(sqlite3_stmt* statement) const {
    sqlite3_finalize(statement);
}

MemoryStore::Value ColumnValue(sqlite3_stmt* s, int col) {
    switch (sqlite3_column_type(s, col)) {
    case SQLITE_INTEGER: {
        const sqlite3_int64 v = sqlite3_column_int64(s, col);
        // An integer beyond the range of int stays 64 bits wide: 2147483648 becomes a RawValue
        // instead of wrapping round to a negative int.
        if (v >= INT_MIN && v <= INT_MAX) return static_cast<int>(v);
        return RawValue{std::int64_t{v}};
    }
    case SQLITE_FLOAT: {
        const double v = sqlite3_column_double(s, col);
        // A double beyond the range of float, such as 1e39, is kept raw as a double; one within it
        // is rounded to the nearest float.
        if (std::isfinite(v) && std::fabs(v) <= FLT_MAX) return static_cast<float>(v);
        return RawValue{v};
    }
    case SQLITE_TEXT:
        return Text(s, col);
    case SQLITE_BLOB: {
        // SQLite returns a null pointer for a blob of length zero, so an empty string takes its
        // place.
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(s, col));
        return RawValue{
            RawValue::Blob{{bytes ? bytes : "", static_cast<size_t>(sqlite3_column_bytes(s, col))}}};
    }
    default:
        return RawValue{};
    }
}

void BindValue(sqlite3_stmt* s, int col, const MemoryStore::Value& value) {
    if (const auto* i = std::get_if<int>(&value)) {
        sqlite3_bind_int(s, col, *i);
    } else if (const auto* f = std::get_if<float>(&value)) {
        sqlite3_bind_double(s, col, static_cast<double>(*f));
    } else if (const auto* str = std::get_if<std::string>(&value)) {
        // SQLITE_STATIC makes SQLite keep the pointer without copying, so the value must stay
        // alive and unchanged until the statement has run or is bound anew. The same holds for a
        // blob below.
        sqlite3_bind_text(s, col, str->data(), static_cast<int>(str->size()), SQLITE_STATIC);
    } else {
        const auto& raw = std::get<RawValue>(value).value;
        if (const auto* big = std::get_if<std::int64_t>(&raw))
            sqlite3_bind_int64(s, col, *big);
        else if (const auto* d = std::get_if<double>(&raw))
            sqlite3_bind_double(s, col, *d);
        else if (const auto* b = std::get_if<RawValue::Blob>(&raw))
            sqlite3_bind_blob(s, col, b->bytes.data(), static_cast<int>(b->bytes.size()), SQLITE_STATIC);
        else
            sqlite3_bind_null(s, col);
    }
}

ReadRowsResult ReadRows(sqlite3* db) {
    ReadRowsResult result;
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db,
                           "SELECT rowid, key, value FROM prefs NOT INDEXED WHERE rowid >= ?1 ORDER BY rowid",
                           -1, &raw, nullptr) != SQLITE_OK) {
        result.error = sqlite3_errmsg(db);
        return result;
    }
    Statement select(raw);
    // After an error the scan starts again past the last row read, skipping ever further ahead
    // while nothing more can be read, up to a million rowids past the damage.
    sqlite3_int64 from = INT64_MIN;
    // Doubles with each failed try: stuck at rowid 11, the scan tries 12, 14, 18, 26 and so on,
    // until a step would exceed LongestSkip.
    sqlite3_int64 skip = 1;
    constexpr sqlite3_int64 LongestSkip = sqlite3_int64{1} << 20;
    result.whole = true;
    while (true) {
        // A statement that has been stepped must be reset before it takes a new start rowid.
        sqlite3_reset(raw);
        sqlite3_bind_int64(raw, 1, from);
        int rc;
        bool readAny = false;
        while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
            readAny = true;
            const sqlite3_int64 rowid = sqlite3_column_int64(raw, 0);
            // Should a damaged table hold the same key twice, the row with the higher rowid wins.
            if (sqlite3_column_type(raw, 1) == SQLITE_TEXT && sqlite3_column_bytes(raw, 1) > 0)
                result.rows.insert_or_assign(Text(raw, 1), ColumnValue(raw, 2));
            else
                result.whole = false;
            // No rowid can follow this one, and adding 1 would overflow. The loop is left with rc
            // still SQLITE_ROW, which is why the test below takes that as the end too.
            if (rowid == INT64_MAX) break;
            from = rowid + 1;
        }
        if (rc == SQLITE_DONE || rc == SQLITE_ROW) break;
        if (result.error.empty()) result.error = sqlite3_errmsg(db);
        result.whole = false;
        if (readAny) {
            skip = 1; // try straight from the row after the last one read
        } else if (from == INT64_MIN) {
            from = 1; // the rowids the store's inserts give start at 1
        } else {
            // The room left is tested before the addition, so from cannot overflow.
            if (skip > LongestSkip || from > INT64_MAX - skip) break;
            from += skip;
            skip *= 2;
        }
    }
    return result;
}

std::optional<std::int64_t> ReadMeta(sqlite3* db, const char* key) {
    sqlite3_stmt* s = nullptr;
    // Preparing fails when the file has no meta table, so such a file reads like one where the key
    // is absent.
    const int rc = sqlite3_prepare_v2(db, "SELECT value FROM meta WHERE key = ?1", -1, &s, nullptr);
    const Statement statement(s);
    if (rc != SQLITE_OK) return std::nullopt;
    sqlite3_bind_text(s, 1, key, -1, SQLITE_STATIC);
    if (sqlite3_step(s) != SQLITE_ROW || sqlite3_column_type(s, 0) != SQLITE_INTEGER) return std::nullopt;
    return sqlite3_column_int64(s, 0);
}

std::uint64_t ReadMetaCount(sqlite3* db, const char* key) {
    const auto value = ReadMeta(db, key);
    // Cast only when above 0: a stored -1 would otherwise turn into a huge count.
    return value && *value > 0 ? static_cast<std::uint64_t>(*value) : 0;
}

std::vector<std::string> DamagedRecords(const StoreRows& rows) {
    std::vector<std::string> damaged;
    for (const auto& [key, value] : rows) {
        const auto* text = std::get_if<std::string>(&value);
        if (!text || key.ends_with(UnreadableCopySuffix)) continue;
        const auto start = text->find_first_not_of(" \t\r\n");
        // Other texts are not judged: "hello" and an empty text pass, while "{1" is reported.
        if (start == std::string::npos || ((*text)[start] != '{' && (*text)[start] != '[')) continue;
        if (!ParseJson(*text)) damaged.push_back(key);
    }
    return damaged;
}

sqlite3* OpenFileAsItIs(const std::filesystem::path& path) {
    // With immutable=1 SQLite takes the file as unchanging: it neither locks it nor looks for a
    // log or journal beside it.
    const std::string uri = "file:" + UriPath(std::filesystem::absolute(path).string()) + "?immutable=1";
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) != SQLITE_OK) {
        // SQLite usually hands out a handle even when opening fails, and it has to be closed as
        // well.
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

bool PathTaken(const std::filesystem::path& path) {
    std::error_code ec;
    // symlink_status does not follow links, so a dangling one counts as taken. A path that cannot
    // be examined counts as free, which also keeps FreePath from looping without end.
    return std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found && !ec;
}

std::filesystem::path FreePath(const std::string& base, const std::string& suffix,
                               const std::string& sideSuffix) {
    std::string candidate = base + suffix;
    // With "a.backup" taken, the next tries are "a-2.backup" and "a-3.backup". The name is only
    // found, not reserved.
    for (int n = 2; PathTaken(candidate) || PathTaken(candidate + sideSuffix); ++n)
        candidate = base + "-" + std::to_string(n) + suffix;
    return candidate;
}

std::string FileStamp(WallTime t) {
    const std::time_t secs = std::chrono::system_clock::to_time_t(t);
    std::tm local{};
    // Without a local time the plain count of seconds serves as the name.
    if (!localtime_r(&secs, &local)) return std::to_string(static_cast<long long>(secs));
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
    return buf;
}
