#pragma once

#include "board/BoardObjectsSet.h"
#include "board/LevelConstructSet.h"

#include <memory>
#include <string>
#include <string_view>

// Reads one level layout with its mission, checked against the catalogue: every cell inside the
// grid and of a fitting kind, every open cell reachable by the fill, and a mission that can be
// won.
class LevelReader {
  public:
    struct Result {
        std::shared_ptr<LevelConstructSet> level; // null on failure
        std::string error;
    };

    // One file's text; `fileName` is what the messages name and gives the layout its name.
    [[nodiscard]] static Result Read(std::string_view text, std::string_view fileName,
                                     const BoardObjectsSet& catalogue);
};
