#pragma once

#include "board/BoardObjectsSet.h"
#include "board/GameConstructSet.h"
#include "board/LevelConstructSet.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

// Reads the board content: content/catalogue.json into the object catalogue and every
// content/levels/*.json, in file-name order, into the level list. Every field is checked; the
// first fault gives a message naming the file and the field, e.g.
//   content/levels/level_07.json: blockedCells[2].row: 12 is outside the 8x8 grid
// which the game shows before it stops. Nothing throws.
class ContentLoader {
  public:
    struct CatalogueResult {
        std::shared_ptr<BoardObjectsSet> catalogue; // null on failure
        std::string error;
    };
    struct LevelResult {
        std::shared_ptr<LevelConstructSet> level;
        std::string error;
    };
    struct ContentResult {
        std::shared_ptr<const GameConstructSet> content;
        std::string error;
        explicit operator bool() const { return content != nullptr; }
    };

    // `root` holds content/ and assets/.
    [[nodiscard]] static ContentResult Load(const std::filesystem::path& root);

    // One file's text; `fileName` is what the messages name. Pictures are checked to exist below
    // `assetsRoot` unless it is empty.
    [[nodiscard]] static CatalogueResult ReadCatalogue(std::string_view text, std::string_view fileName,
                                                       const std::filesystem::path& assetsRoot = {});
    [[nodiscard]] static LevelResult ReadLevel(std::string_view text, std::string_view fileName,
                                               const BoardObjectsSet& catalogue);

    // The booster kinds a record's behaviourTemplate may name.
    static constexpr std::string_view BoosterKinds[] = {
        "BoosterBomb", "BoosterColorBomb", "BoosterExplosive", "BoosterHammer",   "BoosterMagnet",
        "BoosterWand", "BoosterMovePlus5", "BoosterShuffle",   "BoosterTimePlus",
    };
};
