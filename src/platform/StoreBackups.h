#pragma once

#include "platform/StoreFiles.h"
#include "platform/WallClock.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

// The last few copies of a save, made with SQLite's online backup API into a folder of their
// own: <save name>.<local time>.backup, the newest `keep` of them kept.
class StoreBackups {
  public:
    StoreBackups(std::filesystem::path folder, std::string saveName, std::size_t keep);

    // Copies the open database; a copy is complete or absent, never half written. False, with
    // the reason, when the copy could not be made.
    bool Make(sqlite3* db, std::string& error) const;

    struct Copy {
        std::filesystem::path path;
        WallTime made{};
        StoreRows rows;
    };
    // The rows of the newest copy that passes the integrity check and reads whole; none when
    // there is no such copy.
    [[nodiscard]] std::optional<Copy> NewestSound() const;
    // The copies, newest first.
    [[nodiscard]] std::vector<std::filesystem::path> List() const;

  private:
    std::filesystem::path folder;
    std::string saveName;
    std::size_t keep;
};
