#pragma once

#include "platform/KeyValueStore.h"
#include "platform/MemoryStore.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

// The game's persistent store: one SQLite file. Reads come from an in-memory copy; the writes
// of a frame wait in memory until Flush() commits them all in one transaction. The file is held
// with an exclusive lock for the whole run, so a second copy of the game cannot open it.
class SqliteStore final : public KeyValueStore {
  public:
    struct OpenResult {
        std::unique_ptr<SqliteStore> store; // null when the store could not be opened
        std::string error;                  // why not, in words fit for a message box
        std::filesystem::path movedAside;   // where a damaged file was put, empty if none
    };
    // Opens or creates the file. A file that is not a store of this game, or fails the integrity
    // check, is renamed to <name>.corrupt-<timestamp> and a fresh store is started in its place.
    [[nodiscard]] static OpenResult Open(const std::filesystem::path& path);

    ~SqliteStore() override; // flushes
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
    void SetInt(std::string_view key, int value) override { Set(key, value); }
    void SetFloat(std::string_view key, float value) override { Set(key, value); }
    void SetString(std::string_view key, std::string_view value) override { Set(key, std::string(value)); }
    [[nodiscard]] bool HasKey(std::string_view key) const override { return cache.HasKey(key); }
    void DeleteKey(std::string_view key) override;
    void DeleteAll() override;

    // Commits the writes made since the last flush in one transaction. When the disk refuses
    // them they stay pending and the next flush tries again.
    void Flush() override;
    // Flushes, then folds the write-ahead log into the database file and truncates the log.
    void Checkpoint() override;

    [[nodiscard]] bool HasPendingWrites() const { return clearAll || !pending.empty(); }
    // Transactions committed on the file by this store so far.
    [[nodiscard]] std::uint64_t CommitCount() const { return commits; }
    [[nodiscard]] const std::filesystem::path& Path() const { return path; }

    // Marks the file as ours (PRAGMA application_id) and its layout (PRAGMA user_version).
    static constexpr int ApplicationId = 0x536f7274;
    static constexpr int SchemaVersion = 1;

  private:
    struct StatementDeleter {
        void operator()(sqlite3_stmt* statement) const;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

    SqliteStore(sqlite3* db, std::filesystem::path path);
    bool Prepare();
    void Load();
    void Set(std::string_view key, MemoryStore::Value value);
    bool WritePending();
    static int CountCommit(void* self);

    sqlite3* db = nullptr;
    std::filesystem::path path;
    MemoryStore cache;
    // Writes since the last flush by key; none marks a deletion.
    std::map<std::string, std::optional<MemoryStore::Value>, std::less<>> pending;
    bool clearAll = false;
    bool failing = false;
    std::uint64_t commits = 0;
    Statement upsert;
    Statement remove;
    Statement removeAll;
};
