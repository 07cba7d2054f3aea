#include "platform/SqliteStore.h"

#include "platform/Log.h"
#include "platform/WallClock.h"

#include <algorithm>
#include <climits>
#include <ctime>
#include <sqlite3.h>
#include <system_error>
#include <vector>

namespace {
namespace fs = std::filesystem;

enum class Outcome { Ok, Locked, Damaged, Failed };

struct Attempt {
    Outcome outcome = Outcome::Failed;
    std::string detail;
    sqlite3* db = nullptr;
};

Outcome Classify(int rc) {
    switch (rc & 0xff) {
    case SQLITE_OK:
    case SQLITE_ROW:
    case SQLITE_DONE:
        return Outcome::Ok;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return Outcome::Locked;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        return Outcome::Damaged;
    default:
        return Outcome::Failed;
    }
}

// Runs one statement and collects the first column of every row it yields.
int Query(sqlite3* db, const char* sql, std::vector<std::string>* rows = nullptr) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        if (!rows) continue;
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
        rows->emplace_back(text ? text : "");
    }
    sqlite3_finalize(raw);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int QueryInt(sqlite3* db, const char* sql, int& out) {
    std::vector<std::string> rows;
    const int rc = Query(db, sql, &rows);
    if (rc == SQLITE_OK) out = rows.empty() ? 0 : std::atoi(rows.front().c_str());
    return rc;
}

Attempt Fail(sqlite3* db, Outcome outcome, std::string detail) {
    sqlite3_close_v2(db);
    return {outcome, std::move(detail), nullptr};
}

Attempt Fail(sqlite3* db, int rc) {
    return Fail(db, Classify(rc) == Outcome::Ok ? Outcome::Failed : Classify(rc), sqlite3_errmsg(db));
}

// Opens the file, takes the lock for the whole run and checks that it is a sound store of ours.
Attempt TryOpen(const fs::path& path) {
    sqlite3* db = nullptr;
    const int openRc =
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (openRc != SQLITE_OK) {
        std::string detail = db ? sqlite3_errmsg(db) : sqlite3_errstr(openRc);
        return Fail(db, Outcome::Failed, detail);
    }
    sqlite3_busy_timeout(db, 0);
    sqlite3_extended_result_codes(db, 1);

    // The locking mode must be set before the first access so the lock taken below is held until
    // close, and the write-ahead log keeps its index in private memory. Nothing is written before
    // the file has been found to be a sound store of ours.
    if (int rc = Query(db, "PRAGMA locking_mode=EXCLUSIVE"); rc != SQLITE_OK) return Fail(db, rc);
    if (int rc = Query(db, "BEGIN EXCLUSIVE"); rc != SQLITE_OK) return Fail(db, rc);

    std::vector<std::string> check;
    if (int rc = Query(db, "PRAGMA quick_check", &check); rc != SQLITE_OK) return Fail(db, rc);
    if (check.size() != 1 || check.front() != "ok") {
        std::string first = check.empty() ? "integrity check gave no answer" : check.front();
        std::replace(first.begin(), first.end(), '\n', ' ');
        return Fail(db, Outcome::Damaged, first);
    }

    int appId = 0, version = 0, tables = 0;
    if (int rc = QueryInt(db, "PRAGMA application_id", appId); rc != SQLITE_OK) return Fail(db, rc);
    if (int rc = QueryInt(db, "PRAGMA user_version", version); rc != SQLITE_OK) return Fail(db, rc);
    if (int rc = QueryInt(db, "SELECT count(*) FROM sqlite_schema", tables); rc != SQLITE_OK)
        return Fail(db, rc);
    const bool fresh = appId == 0 && tables == 0;
    if (!fresh && appId != SqliteStore::ApplicationId)
        return Fail(db, Outcome::Damaged, "the file is a database of another program");
    if (version > SqliteStore::SchemaVersion)
        return Fail(db, Outcome::Failed, "the store was written by a newer version of the game");
    if (int rc = Query(db, "COMMIT"); rc != SQLITE_OK) return Fail(db, rc);

    std::vector<std::string> mode;
    if (int rc = Query(db, "PRAGMA journal_mode=WAL", &mode); rc != SQLITE_OK) return Fail(db, rc);
    if (mode.empty() || mode.front() != "wal")
        return Fail(db, Outcome::Failed, "cannot use a write-ahead log");

    const std::string schema = "BEGIN;"
                               "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value);"
                               "PRAGMA application_id=" +
                               std::to_string(SqliteStore::ApplicationId) +
                               ";"
                               "PRAGMA user_version=" +
                               std::to_string(SqliteStore::SchemaVersion) + ";COMMIT;";
    if (int rc = sqlite3_exec(db, schema.c_str(), nullptr, nullptr, nullptr); rc != SQLITE_OK)
        return Fail(db, rc);
    if (int rc = Query(db, "PRAGMA synchronous=NORMAL"); rc != SQLITE_OK) return Fail(db, rc);
    // Automatic checkpoints stall a frame; Checkpoint() runs them at quiet moments instead.
    if (int rc = Query(db, "PRAGMA wal_autocheckpoint=0"); rc != SQLITE_OK) return Fail(db, rc);
    return {Outcome::Ok, {}, db};
}

std::string StampNow() {
    const std::time_t t = std::chrono::system_clock::to_time_t(Clock().Now());
    std::tm local{};
    if (!localtime_r(&t, &local)) return std::to_string(static_cast<long long>(t));
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &local);
    return buf;
}

bool Exists(const fs::path& p) {
    std::error_code ec;
    return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

// Renames the damaged file and its log files out of the way; never overwrites an earlier one.
std::optional<fs::path> MoveAside(const fs::path& path, std::string& error) {
    const std::string base = path.string() + ".corrupt-" + StampNow();
    fs::path target = base;
    for (int n = 2; Exists(target) || Exists(target.string() + "-wal"); ++n)
        target = base + "-" + std::to_string(n);
    std::error_code ec;
    fs::rename(path, target, ec);
    if (ec) {
        error = ec.message();
        return std::nullopt;
    }
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        const fs::path side = path.string() + suffix;
        if (!Exists(side)) continue;
        fs::rename(side, target.string() + suffix, ec);
        if (ec) {
            error = "cannot move " + side.string() + ": " + ec.message();
            return std::nullopt;
        }
    }
    return target;
}
} // namespace

void SqliteStore::StatementDeleter::operator()(sqlite3_stmt* statement) const {
    sqlite3_finalize(statement);
}

SqliteStore::OpenResult SqliteStore::Open(const fs::path& path) {
    OpenResult result;
    std::error_code ec;
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);

    Attempt attempt = TryOpen(path);
    if (attempt.outcome == Outcome::Damaged) {
        std::string moveError;
        auto aside = MoveAside(path, moveError);
        if (!aside) {
            result.error = "The saved game " + path.string() + " is damaged (" + attempt.detail +
                           ") and could not be moved aside: " + moveError;
            Log::Error(result.error);
            return result;
        }
        result.movedAside = *aside;
        Log::Error("The saved game " + path.string() + " is damaged (" + attempt.detail +
                   "); it was moved to " + aside->string() + " and a fresh store was started");
        attempt = TryOpen(path);
    }
    switch (attempt.outcome) {
    case Outcome::Ok:
        break;
    case Outcome::Locked:
        result.error = "The game is already running: another copy holds " + path.string();
        Log::Error(result.error);
        return result;
    case Outcome::Damaged:
    case Outcome::Failed:
        result.error = "Cannot open the saved game " + path.string() + ": " + attempt.detail;
        Log::Error(result.error);
        return result;
    }

    std::unique_ptr<SqliteStore> store(new SqliteStore(attempt.db, path));
    if (!store->Prepare()) {
        result.error = "Cannot open the saved game " + path.string() + ": " + sqlite3_errmsg(store->db);
        Log::Error(result.error);
        return result;
    }
    store->Load();
    result.store = std::move(store);
    return result;
}

SqliteStore::SqliteStore(sqlite3* db, fs::path path) : db(db), path(std::move(path)) {
    sqlite3_commit_hook(db, &SqliteStore::CountCommit, this);
}

SqliteStore::~SqliteStore() {
    Flush();
    upsert.reset();
    remove.reset();
    removeAll.reset();
    sqlite3_commit_hook(db, nullptr, nullptr);
    sqlite3_close_v2(db);
}

int SqliteStore::CountCommit(void* self) {
    ++static_cast<SqliteStore*>(self)->commits;
    return 0;
}

bool SqliteStore::Prepare() {
    auto prepare = [this](const char* sql, Statement& out) {
        sqlite3_stmt* raw = nullptr;
        const bool ok =
            sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr) == SQLITE_OK;
        out.reset(raw);
        return ok;
    };
    return prepare("INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = "
                   "excluded.value",
                   upsert) &&
           prepare("DELETE FROM prefs WHERE key = ?1", remove) && prepare("DELETE FROM prefs", removeAll);
}

void SqliteStore::Load() {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &raw, nullptr) != SQLITE_OK) {
        Log::Error(std::string("Cannot read the saved game: ") + sqlite3_errmsg(db));
        return;
    }
    Statement select(raw);
    int rc;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
        const std::string key(keyText ? keyText : "", static_cast<size_t>(sqlite3_column_bytes(raw, 0)));
        switch (sqlite3_column_type(raw, 1)) {
        case SQLITE_INTEGER: {
            const sqlite3_int64 v = sqlite3_column_int64(raw, 1);
            if (v >= INT_MIN && v <= INT_MAX)
                cache.Set(key, static_cast<int>(v));
            else
                Log::Error("Saved value of " + key + " is out of range; ignored");
            break;
        }
        case SQLITE_FLOAT:
            cache.Set(key, static_cast<float>(sqlite3_column_double(raw, 1)));
            break;
        case SQLITE_TEXT: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(raw, 1));
            cache.Set(key, std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(raw, 1))));
            break;
        }
        default:
            Log::Error("Saved value of " + key + " has no known type; ignored");
        }
    }
    if (rc != SQLITE_DONE) Log::Error(std::string("Cannot read the saved game: ") + sqlite3_errmsg(db));
}

void SqliteStore::Set(std::string_view key, MemoryStore::Value value) {
    cache.Set(key, value);
    if (auto it = pending.find(key); it != pending.end())
        it->second = std::move(value);
    else
        pending.emplace(std::string(key), std::move(value));
}

void SqliteStore::DeleteKey(std::string_view key) {
    cache.DeleteKey(key);
    if (auto it = pending.find(key); it != pending.end())
        it->second.reset();
    else
        pending.emplace(std::string(key), std::nullopt);
}

void SqliteStore::DeleteAll() {
    cache.DeleteAll();
    pending.clear();
    clearAll = true;
}

bool SqliteStore::WritePending() {
    auto run = [this](sqlite3_stmt* s) {
        const int rc = sqlite3_step(s);
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        return rc == SQLITE_DONE;
    };
    if (clearAll && !run(removeAll.get())) return false;
    for (const auto& [key, value] : pending) {
        sqlite3_stmt* s = value ? upsert.get() : remove.get();
        sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (value) {
            if (const auto* i = std::get_if<int>(&*value))
                sqlite3_bind_int(s, 2, *i);
            else if (const auto* f = std::get_if<float>(&*value))
                sqlite3_bind_double(s, 2, static_cast<double>(*f));
            else {
                const auto& str = std::get<std::string>(*value);
                sqlite3_bind_text(s, 2, str.data(), static_cast<int>(str.size()), SQLITE_STATIC);
            }
        }
        if (!run(s)) return false;
    }
    return true;
}

void SqliteStore::Flush() {
    if (!HasPendingWrites()) return;
    bool ok = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    ok = ok && WritePending();
    ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok) {
        const std::string why = sqlite3_errmsg(db);
        if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        // A full disk fails every frame; one line is enough until it works again.
        if (!failing) Log::Error("Cannot save the game to " + path.string() + ": " + why + "; will retry");
        failing = true;
        return;
    }
    pending.clear();
    clearAll = false;
    if (failing) Log::Info("Saving the game works again");
    failing = false;
}

void SqliteStore::Checkpoint() {
    Flush();
    if (sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr) != SQLITE_OK)
        Log::Error(std::string("Checkpoint of the saved game failed: ") + sqlite3_errmsg(db));
}
