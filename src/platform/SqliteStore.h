#pragma once

#include "platform/MemoryStore.h"
#include "platform/StoreBackups.h"
#include "platform/ValueStore.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// The game's persistent store: one SQLite file. Reads come from an in-memory copy; the writes
// of a frame wait in memory until Flush() commits them all in one transaction. The file is held
// with an exclusive lock for the whole run, so a second copy of the game cannot open it.
//
// Damage never costs more than it must: a file that fails the integrity check at start, holds a
// stored record that does not parse, or is empty or missing beside its backups or its log, is
// kept aside; the new file is one state the game was in: everything in the damaged file when it
// still reads whole, else the newest sound backup, else what could still be read. A commit that
// fails for another reason than a full disk or a lock sets the file aside the same way and saves
// everything the game holds into a new one.
class SqliteStore final : public ValueStore {
  public:
    struct Options {
        std::filesystem::path backupFolder; // empty: "backups" beside the file
        std::size_t backups = 3;            // copies kept
        std::chrono::steady_clock::duration backupEvery = std::chrono::minutes(5);
        std::string vfs; // the SQLite file layer by name, empty for the default (tests inject faults)
        // False only for a throwaway save in a scratch folder that is deleted after the run: no
        // syncs, no backups, no folding of the log, and the writes wait for the next checkpoint
        // instead of the frame's flush, since nothing of it outlives the process.
        bool durable = true;
    };
    struct OpenResult {
        std::unique_ptr<SqliteStore> store;     // null when the store could not be opened
        std::string error;                      // why not, in words fit for a message box
        std::filesystem::path movedAside;       // where a damaged file was put, empty if none
        std::filesystem::path logSetAside;      // a write-ahead log that did not belong to the file
        std::filesystem::path restoredFrom;     // the backup the game goes on from
        WallTime backupMade{};                  // when that backup was made
        std::size_t salvagedKeys = 0;           // keys read from the damaged file
        std::size_t restoredKeys = 0;           // keys taken from the backup
        bool salvagedWhole = false;             // the damaged file's table read without a gap
        std::string lost;                       // why an empty or missing file counted as damage
        bool fileMissing = false;               // there was no file at all
        std::vector<std::string> damagedValues; // keys of records that did not parse
        // What happened to the save, for the player; empty when nothing did.
        [[nodiscard]] std::string Notice() const;
    };
    // Opens or creates the file. Opening an existing file of this version writes nothing, so a
    // readable save opens on a full disk.
    [[nodiscard]] static OpenResult Open(const std::filesystem::path& path, Options options);
    [[nodiscard]] static OpenResult Open(const std::filesystem::path& path) { return Open(path, Options{}); }

    ~SqliteStore() override; // flushes and, when saving works, makes a backup
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    [[nodiscard]] int GetInt(std::string_view key, int def = 0) const override {
        return cache.GetInt(key, def);
    }
    [[nodiscard]] float GetFloat(std::string_view key, float def = 0) const override {
        return cache.GetFloat(key, def);
    }
    [[nodiscard]] std::string GetString(std::string_view key, std::string_view def = "") const override {
        return cache.GetString(key, def);
    }
    [[nodiscard]] bool HasKey(std::string_view key) const override { return cache.HasKey(key); }
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;

    // Commits the writes made since the last flush in one transaction. When the disk is full or
    // the file locked they stay pending and the next flush tries again; any other failure sets
    // the file aside and saves everything into a new one. A throwaway save commits nothing here.
    void Flush() override;
    // Commits what is pending, then (unless the save is a throwaway one) folds the write-ahead
    // log into the database file and truncates the log.
    void Checkpoint() override;
    [[nodiscard]] bool SavesFailing() const override { return failing; }

    // Copies the file into the backup folder now.
    bool Backup();

    [[nodiscard]] bool HasPendingWrites() const { return clearAll || !pending.empty(); }
    // Transactions committed on the file by this store so far.
    [[nodiscard]] std::uint64_t CommitCount() const { return commits; }
    [[nodiscard]] const std::filesystem::path& Path() const { return path; }
    [[nodiscard]] const StoreBackups& Backups() const { return backups; }
    [[nodiscard]] bool Durable() const { return options.durable; }
    // The connection's PRAGMA synchronous as SQLite reports it (0 off, 1 normal, 2 full); -1 when
    // the file is not open.
    [[nodiscard]] int SyncLevel() const;

    // Marks the file as ours (PRAGMA application_id) and its layout (PRAGMA user_version).
    // Version 2 adds the table of the keys that tie the write-ahead log to its file.
    static constexpr int ApplicationId = 0x536f7274;
    static constexpr int SchemaVersion = 2;

  private:
    SqliteStore(sqlite3* db, std::filesystem::path path, Options options);
    bool Prepare();
    void Load();
    void Adopt(const StoreRows& rows);
    void Set(std::string_view key, Value value) override;
    bool WritePending();
    struct CommitResult {
        int rc = 0; // SQLITE_OK
        std::string message;
    };
    CommitResult Commit();
    // Commits what is pending; true when everything the game holds is on the disk.
    bool WriteOut();
    bool Rebuild(const std::string& why);
    // Folds the write-ahead log into the database file (syncing both) and truncates the log.
    void FoldLog();
    bool Reopen();
    void Close();
    static int CountCommit(void* self);

    sqlite3* db = nullptr;
    std::filesystem::path path;
    Options options;
    StoreBackups backups;
    MemoryStore cache;
    // Writes since the last flush by key; none marks a deletion.
    std::map<std::string, std::optional<MemoryStore::Value>, std::less<>> pending;
    bool clearAll = false;
    bool failing = false;
    bool checkpointFailing = false;
    int rebuilds = 0;
    std::uint64_t commits = 0;
    // Commits of the save over its life (as far as its last checkpoint, then this run's): how much
    // it was played, which the backups weigh.
    std::uint64_t played = 0;
    // The key of the file's last checkpoint; the first commit after it writes it into the log.
    std::optional<std::int64_t> logKey;
    bool logKeyPending = false;
    std::chrono::steady_clock::time_point lastBackup;
    Statement upsert;
    Statement remove;
    Statement removeAll;
};
