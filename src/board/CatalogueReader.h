#pragma once

#include "board/BoardObjectsSet.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

// Reads content/catalogue.json into the object catalogue: every family list with the ids its
// list positions give, every picture checked to lie below assets/.
class CatalogueReader {
  public:
    struct Result {
        std::shared_ptr<BoardObjectsSet> catalogue; // null on failure
        std::string error;
    };

    // One file's text; `fileName` is what the messages name. Pictures are checked to exist below
    // `assetsRoot` unless it is empty.
    [[nodiscard]] static Result Read(std::string_view text, std::string_view fileName,
                                     const std::filesystem::path& assetsRoot = {});

    // The booster kinds a record's behaviourTemplate may name.
    static constexpr std::string_view BoosterKinds[] = {
        "BoosterBomb", "BoosterColorBomb", "BoosterExplosive", "BoosterHammer",   "BoosterMagnet",
        "BoosterWand", "BoosterMovePlus5", "BoosterShuffle",   "BoosterTimePlus",
    };
};
