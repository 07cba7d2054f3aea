#pragma once

#include "board/GameConstructSet.h"

#include <filesystem>
#include <memory>
#include <string>

// Reads the board content: content/catalogue.json into the object catalogue and every
// content/levels/*.json, in file-name order, into the level list. Every field is checked; the
// first fault gives a message naming the file and the field, e.g.
//   content/levels/level_07.json: blockedCells[2].row: 12 is outside the 8x8 grid
// which the game shows before it stops. Nothing throws.
class ContentLoader {
  public:
    struct ContentResult {
        std::shared_ptr<const GameConstructSet> content;
        std::string error;
        explicit operator bool() const { return content != nullptr; }
    };

    // `root` holds content/ and assets/.
    [[nodiscard]] static ContentResult Load(const std::filesystem::path& root);
};
