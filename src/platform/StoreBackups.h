#pragma once

#include "platform/StoreFiles.h"
#include "platform/WallClock.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

// The last few copies of a save, made with SQLite's online backup API into a folder of their
// own: <save name>.<number>.<local time>.backup. The number counts the copies up, so their order
// does not depend on the clock or on the files' times. The newest `keep` are kept, but a copy of
// a save played less (fewer commits in its life) never pushes out a copy of one played more: a
// new game started beside a lost one leaves that one's copies alone.
class StoreBackups {
  public:
    // `vfs`: the SQLite file layer the copies are written through, empty for the default.
    StoreBackups(std::filesystem::path folder, std::string saveName, std::size_t keep, std::string vfs = {});

    // Copies the open database, which has had `played` commits in its life; a copy is complete
    // or absent, never half written. False, with the reason, when the copy could not be made.
    bool Make(sqlite3* db, std::uint64_t played, std::string& error) const;

    struct Copy {
        std::filesystem::path path;
        WallTime made{};
        std::uint64_t played = 0; // commits of the save when it was copied
        StoreRows rows;
    };
    // The newest copy that passes the integrity check, reads whole and holds no damaged record;
    // none when there is no such copy.
    [[nodiscard]] std::optional<Copy> NewestSound() const;
    // The copies, newest first.
    [[nodiscard]] std::vector<std::filesystem::path> List() const;

  private:
    struct Listed {
        std::uint64_t number = 0; // 0: a copy named by its time alone, from an older version
        std::filesystem::path path;
    };
    [[nodiscard]] std::vector<Listed> Listing() const;
    void Prune(std::uint64_t played) const;

    std::filesystem::path folder;
    std::string saveName;
    std::size_t keep;
    std::string vfs;
};
