#include "platform/SqliteStore.h"

#include "platform/DateTimeText.h"
#include "platform/Log.h"
#include "platform/StoreDigest.h"

#include <algorithm>
#include <random>
#include <sqlite3.h>
#include <system_error>
#include <vector>

namespace {
namespace fs = std::filesystem;

enum class Outcome { Ok, Locked, Damaged, ForeignLog, Failed };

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

// A commit the disk refused (no room, a quota, a size limit: a write that did not go through
// says nothing of what is in the file), or a lock: worth trying again as it is.
bool WorthRetrying(int rc) {
    switch (rc) {
    case SQLITE_IOERR_WRITE:
    case SQLITE_IOERR_FSYNC:
    case SQLITE_IOERR_DIR_FSYNC:
    case SQLITE_IOERR_TRUNCATE:
        return true;
    default:
        break;
    }
    switch (rc & 0xff) {
    case SQLITE_FULL:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return true;
    default:
        return false;
    }
}

// Runs one statement and collects the first column of every row it yields.
int Query(sqlite3* db, const char* sql, std::vector<std::string>* rows = nullptr) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    const Statement statement(raw);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        if (!rows) continue;
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
        rows->emplace_back(text ? text : "");
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int QueryInt(sqlite3* db, const char* sql, int& out) {
    std::vector<std::string> rows;
    const int rc = Query(db, sql, &rows);
    if (rc == SQLITE_OK) out = rows.empty() ? 0 : std::atoi(rows.front().c_str());
    return rc;
}

std::int64_t NewKey() {
    std::random_device device;
    std::mt19937_64 bits((static_cast<std::uint64_t>(device()) << 32) ^ device());
    return static_cast<std::int64_t>(bits() >> 1);
}

// The keys that tie the log to its file: "checkpoint" is the key of the file's last checkpoint,
// "previous" the one before, "log" the checkpoint after which the log was started.
// "commits" counts the commits of the save over its life, as far as the last checkpoint.
std::string MetaSql(std::int64_t previous, std::int64_t key, std::uint64_t commits) {
    const std::string p = std::to_string(previous), k = std::to_string(key);
    return "CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY NOT NULL, value);"
           "INSERT OR REPLACE INTO meta VALUES('previous'," +
           p + "),('checkpoint'," + k + "),('log'," + k + "),('commits'," + std::to_string(commits) +
           ");"
           "PRAGMA user_version=" +
           std::to_string(SqliteStore::SchemaVersion) + ";";
}

Attempt Fail(sqlite3* db, Outcome outcome, std::string detail) {
    sqlite3_close_v2(db);
    return {outcome, std::move(detail), nullptr};
}

Attempt Fail(sqlite3* db, int rc) {
    return Fail(db, Classify(rc) == Outcome::Ok ? Outcome::Failed : Classify(rc), sqlite3_errmsg(db));
}

// A log left beside the file belongs to it when it was started after the file's last checkpoint,
// or holds that checkpoint itself (a run that stopped in the middle of one). The file's own key
// is read from the file alone, the log's through it.
bool LogBelongs(const fs::path& path, sqlite3* db) {
    std::error_code ec;
    const fs::path log = path.string() + "-wal";
    if (!fs::exists(log, ec) || fs::file_size(log, ec) == 0 || ec) return true;
    sqlite3* alone = OpenFileAsItIs(path);
    if (!alone) return true;
    const auto fileKey = ReadMeta(alone, "checkpoint");
    sqlite3_close(alone);
    // A file from before the keys, or one whose own pages cannot be read: the check below decides.
    if (!fileKey) return true;
    return ReadMeta(db, "log") == fileKey || ReadMeta(db, "previous") == fileKey;
}

// Opens the file, takes the lock for the whole run and checks that it is a sound store of ours.
// Nothing is written to a file that already is one.
Attempt TryOpen(const fs::path& path, const std::string& vfs, bool durable) {
    sqlite3* db = nullptr;
    const int openRc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                       vfs.empty() ? nullptr : vfs.c_str());
    if (openRc != SQLITE_OK) {
        std::string detail = db ? sqlite3_errmsg(db) : sqlite3_errstr(openRc);
        return Fail(db, Outcome::Failed, detail);
    }
    sqlite3_busy_timeout(db, 0);
    sqlite3_extended_result_codes(db, 1);
    // Closing must not fold a log into a file that was found damaged or not to own it.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    // The locking mode must be set before the first access so the lock taken below is held until
    // close, and the write-ahead log keeps its index in private memory.
    if (int rc = Query(db, "PRAGMA locking_mode=EXCLUSIVE"); rc != SQLITE_OK) return Fail(db, rc);
    if (int rc = Query(db, "BEGIN EXCLUSIVE"); rc != SQLITE_OK) return Fail(db, rc);
    if (!LogBelongs(path, db))
        return Fail(db, Outcome::ForeignLog, "the write-ahead log belongs to another file");

    std::vector<std::string> check;
    if (int rc = Query(db, "PRAGMA integrity_check", &check); rc != SQLITE_OK) return Fail(db, rc);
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
    if (!fresh) {
        int hasTable = 0;
        if (int rc = QueryInt(
                db, "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'prefs'", hasTable);
            rc != SQLITE_OK)
            return Fail(db, rc);
        if (hasTable == 0) return Fail(db, Outcome::Damaged, "the table of the saved values is missing");
        // Damage inside a value passes the file's check.
        const auto damaged = DamagedRecords(ReadRows(db).rows);
        if (!damaged.empty())
            return Fail(db, Outcome::Damaged, "the stored record " + damaged.front() + " does not parse");
    }
    if (int rc = Query(db, "COMMIT"); rc != SQLITE_OK) return Fail(db, rc);

    std::vector<std::string> mode;
    if (int rc = Query(db, "PRAGMA journal_mode", &mode); rc != SQLITE_OK) return Fail(db, rc);
    if (mode.empty() || mode.front() != "wal") {
        mode.clear();
        if (int rc = Query(db, "PRAGMA journal_mode=WAL", &mode); rc != SQLITE_OK) return Fail(db, rc);
        if (mode.empty() || mode.front() != "wal")
            return Fail(db, Outcome::Failed, "cannot use a write-ahead log");
    }
    if (fresh) {
        const std::string schema = "BEGIN;"
                                   "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value);"
                                   "PRAGMA application_id=" +
                                   std::to_string(SqliteStore::ApplicationId) + ";" +
                                   MetaSql(0, NewKey(), 0) + "COMMIT;PRAGMA wal_checkpoint(TRUNCATE);";
        if (int rc = sqlite3_exec(db, schema.c_str(), nullptr, nullptr, nullptr); rc != SQLITE_OK)
            return Fail(db, rc);
    }
    // In a write-ahead log NORMAL syncs at checkpoints only; a throwaway save never syncs.
    if (int rc = Query(db, durable ? "PRAGMA synchronous=NORMAL" : "PRAGMA synchronous=OFF"); rc != SQLITE_OK)
        return Fail(db, rc);
    // Automatic checkpoints stall a frame; Checkpoint() runs them at quiet moments instead.
    if (int rc = Query(db, "PRAGMA wal_autocheckpoint=0"); rc != SQLITE_OK) return Fail(db, rc);
    return {Outcome::Ok, {}, db};
}

// Renames the damaged file (when there is one) and its log files out of the way; never
// overwrites an earlier one.
std::optional<fs::path> MoveAside(const fs::path& path, std::string& error) {
    const fs::path target = FreePath(path.string() + ".corrupt-" + FileStamp(Clock().Now()));
    std::error_code ec;
    if (PathTaken(path)) fs::rename(path, target, ec);
    if (ec) {
        error = ec.message();
        return std::nullopt;
    }
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        const fs::path side = path.string() + suffix;
        if (!PathTaken(side)) continue;
        fs::rename(side, target.string() + suffix, ec);
        if (ec) {
            error = "cannot move " + side.string() + ": " + ec.message();
            return std::nullopt;
        }
    }
    return target;
}

struct Salvaged {
    ReadRowsResult read;
    std::uint64_t played = 0; // the commits of the save, when its file still says
};

// Reads what can be read of a damaged file from a scratch copy, so the kept file stays as it was.
Salvaged Salvage(const fs::path& damaged) {
    const fs::path scratch = damaged.string() + ".salvage";
    std::error_code ec;
    auto cleanUp = [&] {
        for (const char* suffix : {"", "-wal", "-shm", "-journal"})
            fs::remove(scratch.string() + suffix, ec);
    };
    cleanUp();
    Salvaged result;
    if (!PathTaken(damaged)) {
        result.read.error = "there is no file";
        return result;
    }
    fs::copy_file(damaged, scratch, ec);
    if (!ec && PathTaken(damaged.string() + "-wal"))
        fs::copy_file(damaged.string() + "-wal", scratch.string() + "-wal", ec);
    if (ec) {
        result.read.error = "cannot copy it: " + ec.message();
        cleanUp();
        return result;
    }
    sqlite3* db = nullptr;
    // A file shorter than its header says is refused as a whole unless the schema may be
    // "written"; then the pages that are there can be read.
    if (sqlite3_open_v2(scratch.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
        Query(db, "PRAGMA writable_schema=ON") == SQLITE_OK) {
        result.read = ReadRows(db);
        result.played = ReadMetaCount(db, "commits");
    } else {
        result.read.error = db ? sqlite3_errmsg(db) : "cannot open it";
    }
    sqlite3_close_v2(db);
    cleanUp();
    return result;
}

// An empty or missing file is a lost save, not a new game, when backups or a log of it are
// still there.
std::optional<std::string> Lost(const fs::path& path, const StoreBackups& backups) {
    std::error_code ec;
    const bool missing = !PathTaken(path);
    if (!missing && fs::file_size(path, ec) != 0) return std::nullopt;
    const fs::path log = path.string() + "-wal";
    const bool logBeside = PathTaken(log) && fs::file_size(log, ec) > 0 && !ec;
    if (!logBeside && backups.List().empty()) return std::nullopt;
    return missing ? "the file is missing" : "the file is empty";
}

std::string Count(std::size_t n, const char* one) {
    return std::to_string(n) + " " + one + (n == 1 ? "" : "s");
}
} // namespace

std::string SqliteStore::OpenResult::Notice() const {
    std::string text;
    if (!logSetAside.empty())
        text += "A log file beside the save did not belong to it and was not applied; it was kept as " +
                logSetAside.filename().string() + ".";
    if (movedAside.empty()) return text;
    if (!text.empty()) text += "\n";
    if (!lost.empty()) {
        const fs::path log = movedAside.string() + "-wal";
        text += "The saved game was " + std::string(fileMissing ? "missing" : "empty") +
                (PathTaken(log) ? "; its log was kept as " + log.filename().string() : "") + ".\n";
    } else {
        text += "The saved game was damaged and was kept as " + movedAside.filename().string() + ".\n";
    }
    if (damagedValues.size() == 1)
        text += "The value of " + damagedValues.front() + " did not read; its text was kept as " +
                damagedValues.front() + std::string(UnreadableCopySuffix) + ".\n";
    else if (!damagedValues.empty())
        text += Count(damagedValues.size(), "value") +
                " did not read; their texts were kept under their keys + " +
                std::string(UnreadableCopySuffix) + ".\n";
    if (!restoredFrom.empty())
        text += "The game goes on from the backup of " + FormatDateTime(backupMade) + " (" +
                Count(restoredKeys, "value") + ")" +
                (salvagedKeys > 0 ? "; what was played after it is lost." : ".");
    else if (salvagedWhole && damagedValues.empty())
        text += "Everything in it could still be read and was kept (" + Count(salvagedKeys, "value") + ").";
    else if (salvagedKeys > 0)
        text += "What could still be read in it was kept (" + Count(salvagedKeys, "value") +
                "); the rest was lost, as there was no sound backup.";
    else
        text += "Nothing in it could be read and there was no sound backup: a new game was started.";
    return text;
}

namespace {
struct Rescue {
    StoreRows rows;
    std::uint64_t played = 0;
};

// The one state the new file starts from: the salvage when it read whole, else the newest sound
// backup as it is (the salvage is a later state: mixing the two makes states that never
// existed), else what the salvage has. A record that does not parse keeps its text under
// key + UnreadableCopySuffix.
Rescue Restore(SqliteStore::OpenResult& result, Salvaged salvage, const StoreBackups& backups) {
    Rescue rescue;
    result.salvagedKeys = salvage.read.rows.size();
    result.salvagedWhole = salvage.read.whole;
    result.damagedValues = DamagedRecords(salvage.read.rows);
    if (!salvage.read.whole || !result.damagedValues.empty()) {
        if (auto copy = backups.NewestSound()) {
            result.restoredFrom = copy->path;
            result.backupMade = copy->made;
            result.restoredKeys = copy->rows.size();
            rescue.rows = std::move(copy->rows);
            rescue.played = copy->played;
        }
    }
    if (result.restoredFrom.empty()) {
        rescue.rows = salvage.read.rows;
        rescue.played = salvage.played;
    }
    for (const auto& key : result.damagedValues) {
        rescue.rows.try_emplace(key + std::string(UnreadableCopySuffix), salvage.read.rows.at(key));
        // Without a backup the record is gone; its decoder starts it anew.
        if (result.restoredFrom.empty()) rescue.rows.erase(key);
    }
    return rescue;
}
} // namespace

SqliteStore::OpenResult SqliteStore::Open(const fs::path& path, Options options) {
    OpenResult result;
    std::error_code ec;
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), ec);
    if (options.backupFolder.empty()) options.backupFolder = path.parent_path() / "backups";
    auto fail = [&](std::string error) {
        result.error = std::move(error);
        Log::Error(result.error);
        return std::move(result);
    };
    const StoreBackups backups(options.backupFolder, path.filename().string(), options.backups, options.vfs);

    // Opening an empty file would start a new game and discard the log beside it.
    Attempt attempt;
    if (auto lost = Lost(path, backups)) {
        result.lost = *lost;
        result.fileMissing = !PathTaken(path);
        attempt = {Outcome::Damaged, *lost, nullptr};
    } else {
        attempt = TryOpen(path, options.vfs, options.durable);
    }
    if (attempt.outcome == Outcome::ForeignLog) {
        const fs::path log = path.string() + "-wal";
        const fs::path target = FreePath(log.string() + ".foreign-" + FileStamp(Clock().Now()), "", "");
        fs::rename(log, target, ec);
        if (ec)
            return fail("The saved game " + path.string() +
                        " has a log file of another save beside it, which could "
                        "not be moved away: " +
                        ec.message());
        result.logSetAside = target;
        Log::Error("The log file beside " + path.string() +
                   " did not belong to it; it was not applied and was kept as " + target.string());
        attempt = TryOpen(path, options.vfs, options.durable);
    }

    Rescue rescue;
    if (attempt.outcome == Outcome::Damaged) {
        std::string moveError;
        auto aside = MoveAside(path, moveError);
        if (!aside)
            return fail("The saved game " + path.string() + " is damaged (" + attempt.detail +
                        ") and could not be moved aside: " + moveError);
        result.movedAside = *aside;
        auto salvage = Salvage(*aside);
        const std::string salvageError = salvage.read.error;
        rescue = Restore(result, std::move(salvage), backups);
        Log::Error("The saved game " + path.string() + " is damaged (" + attempt.detail +
                   "); it was moved to " + aside->string() + ". " + std::to_string(result.salvagedKeys) +
                   " values read from it" + (result.salvagedWhole ? " (all)" : " (" + salvageError + ")") +
                   (result.restoredFrom.empty()
                        ? std::string()
                        : "; the game goes on from the backup " + result.restoredFrom.string() + " (" +
                              std::to_string(result.restoredKeys) + " values)"));
        attempt = TryOpen(path, options.vfs, options.durable);
    }
    switch (attempt.outcome) {
    case Outcome::Ok:
        break;
    case Outcome::Locked:
        return fail("The game is already running: another copy holds " + path.string());
    case Outcome::Damaged:
    case Outcome::ForeignLog:
    case Outcome::Failed:
        return fail("Cannot open the saved game " + path.string() + ": " + attempt.detail);
    }

    std::unique_ptr<SqliteStore> store(new SqliteStore(attempt.db, path, std::move(options)));
    if (!store->Prepare())
        return fail("Cannot open the saved game " + path.string() + ": " + sqlite3_errmsg(store->db));
    store->Load();
    if (!result.movedAside.empty()) {
        store->played = std::max(store->played, rescue.played);
        store->Adopt(rescue.rows);
        store->Flush();
    }
    AppendStoreDigest(store->db, "open");
    result.store = std::move(store);
    return result;
}

SqliteStore::SqliteStore(sqlite3* db, fs::path path, Options options)
    : db(db), path(std::move(path)), options(std::move(options)),
      backups(this->options.backupFolder, this->path.filename().string(), this->options.backups,
              this->options.vfs),
      lastBackup(std::chrono::steady_clock::now()) {
    sqlite3_commit_hook(db, &SqliteStore::CountCommit, this);
}

SqliteStore::~SqliteStore() {
    if (WriteOut() && db && options.durable) Backup();
    Close();
}

void SqliteStore::Close() {
    upsert.reset();
    remove.reset();
    removeAll.reset();
    if (!db) return;
    sqlite3_commit_hook(db, nullptr, nullptr);
    sqlite3_close_v2(db);
    db = nullptr;
}

int SqliteStore::CountCommit(void* self) {
    auto* store = static_cast<SqliteStore*>(self);
    ++store->commits;
    ++store->played;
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
    logKey = ReadMeta(db, "checkpoint");
    logKeyPending = logKey.has_value();
    played = std::max(played, ReadMetaCount(db, "commits"));
    return prepare("INSERT INTO prefs(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = "
                   "excluded.value",
                   upsert) &&
           prepare("DELETE FROM prefs WHERE key = ?1", remove) && prepare("DELETE FROM prefs", removeAll);
}

void SqliteStore::Load() {
    auto read = ReadRows(db);
    if (!read.error.empty()) Log::Error("Cannot read all of the saved game: " + read.error);
    for (auto& [key, value] : read.rows)
        cache.Set(key, std::move(value));
}

void SqliteStore::Adopt(const StoreRows& rows) {
    for (const auto& [key, value] : rows)
        Set(key, value);
}

void SqliteStore::Set(std::string_view key, MemoryStore::Value value) {
    cache.Set(key, value);
    AssignKey(pending, key, std::move(value));
}

void SqliteStore::DeleteKey(std::string_view key) {
    cache.DeleteKey(key);
    AssignKey(pending, key, std::nullopt);
}

void SqliteStore::DeleteAll() {
    cache.DeleteAll();
    pending.clear();
    clearAll = true;
}

bool SqliteStore::WritePending() {
    auto run = [](sqlite3_stmt* s) {
        const int rc = sqlite3_step(s);
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        return rc == SQLITE_DONE;
    };
    if (clearAll && !run(removeAll.get())) return false;
    for (const auto& [key, value] : pending) {
        sqlite3_stmt* s = value ? upsert.get() : remove.get();
        sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (value) BindValue(s, 2, *value);
        if (!run(s)) return false;
    }
    return true;
}

SqliteStore::CommitResult SqliteStore::Commit() {
    int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    // The first commit after a checkpoint starts a new log: it carries the checkpoint's key.
    if (rc == SQLITE_OK && logKeyPending) {
        const std::string sql = "INSERT OR REPLACE INTO meta VALUES('log'," + std::to_string(*logKey) + ")";
        rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK && !WritePending()) rc = sqlite3_errcode(db);
    if (rc == SQLITE_OK) AppendStoreDigest(db, "commit");
    if (rc == SQLITE_OK) rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        logKeyPending = false;
        return {};
    }
    // Taken before the rollback, which makes calls of its own.
    CommitResult failed{rc, sqlite3_errmsg(db)};
    if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return failed;
}

void SqliteStore::Flush() {
    if (!options.durable) return;
    if (HasPendingWrites() && WriteOut() &&
        std::chrono::steady_clock::now() - lastBackup >= options.backupEvery) {
        // Only a checkpoint syncs the log: one with each backup bounds what a power cut can take
        // to the last few minutes of play, also without a pause or a change of scene.
        FoldLog();
        Backup();
    }
}

bool SqliteStore::WriteOut() {
    if (!HasPendingWrites()) return !failing;
    if (!db && !Reopen()) return false;
    const CommitResult result = Commit();
    if (result.rc == SQLITE_OK) {
        pending.clear();
        clearAll = false;
        if (failing) Log::Info("Saving the game works again");
        failing = false;
        return true;
    }
    const std::string& why = result.message;
    // At most a few new files a run: a fault that follows the game to every new file is left to
    // the retries.
    constexpr int MostRebuilds = 3;
    if (WorthRetrying(result.rc) || rebuilds >= MostRebuilds) {
        // A full disk fails every frame; one line is enough until it works again.
        if (!failing) Log::Error("Cannot save the game to " + path.string() + ": " + why + "; will retry");
        failing = true;
        return false;
    }
    return Rebuild(why);
}

bool SqliteStore::Rebuild(const std::string& why) {
    ++rebuilds;
    failing = true;
    Close();
    std::string moveError;
    auto aside = MoveAside(path, moveError);
    if (!aside) {
        Log::Error("Saving the game to " + path.string() + " failed (" + why +
                   ") and the file could not be moved aside: " + moveError);
        return false;
    }
    Log::Error("Saving the game to " + path.string() + " failed (" + why + "); the file was kept as " +
               aside->string() + " and the game is saved into a new one");
    return Reopen() && WriteOut();
}

bool SqliteStore::Reopen() {
    Attempt attempt = TryOpen(path, options.vfs, options.durable);
    if (attempt.outcome != Outcome::Ok) {
        if (!failing)
            Log::Error("Cannot save the game to " + path.string() + ": " + attempt.detail + "; will retry");
        failing = true;
        return false;
    }
    db = attempt.db;
    sqlite3_commit_hook(db, &SqliteStore::CountCommit, this);
    if (!Prepare()) {
        Log::Error(std::string("Cannot save the game: ") + sqlite3_errmsg(db));
        Close();
        return false;
    }
    // Everything the game holds goes into the new file.
    pending.clear();
    clearAll = true;
    for (const auto& [key, value] : cache.Values())
        pending.emplace(key, value);
    return true;
}

void SqliteStore::Checkpoint() {
    // A throwaway save's log is never read back: folding it would only copy its pages again.
    if (!options.durable) {
        (void)WriteOut();
        return;
    }
    Flush();
    FoldLog();
}

void SqliteStore::FoldLog() {
    if (!db || failing) return;
    // A new key for the checkpoint, in the file itself once it is done.
    const std::int64_t key = NewKey();
    const std::string sql = "BEGIN;" + MetaSql(logKey.value_or(0), key, played) + "COMMIT;";
    const bool ok =
        sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK &&
        sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok) {
        // Nothing is lost: the log keeps what the file does not hold yet. One line until it works.
        if (!checkpointFailing)
            Log::Error(std::string("Checkpoint of the saved game failed: ") + sqlite3_errmsg(db));
        checkpointFailing = true;
        if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return;
    }
    checkpointFailing = false;
    logKey = key;
    logKeyPending = true;
}

int SqliteStore::SyncLevel() const {
    int level = -1;
    return db && QueryInt(db, "PRAGMA synchronous", level) == SQLITE_OK ? level : -1;
}

bool SqliteStore::Backup() {
    if (!db) return false;
    lastBackup = std::chrono::steady_clock::now();
    std::string error;
    if (backups.Make(db, played, error)) return true;
    Log::Error("Cannot back up the saved game: " + error);
    return false;
}
