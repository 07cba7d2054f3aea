#pragma once

#include "platform/Json.h"

#include <optional>
#include <string>
#include <vector>

class BoardObjectsSet;
class GridCell;
class MatchGrid;

// A snapshot of one cell: the kind id of every object it holds (0 for an empty slot) and the
// remaining protection of its overlay and underlay. Ids only, so restoring creates fresh objects.
// A list of them in cell order is the grid snapshot a contract stores.
class GridCellState {
  public:
    GridCellState() = default;
    explicit GridCellState(const GridCell& c);

    // Undo restore: places every recorded object, all recorded bombs included.
    void RestoreState(GridCell& c, const BoardObjectsSet& goSet) const;
    // Contract restore into the cell at (row, col): blocker, piece, falling item, overlay,
    // underlay, then only the first recorded bomb (the piece comes first because a dynamic match
    // bomb rides on it).
    void RestoreState(MatchGrid& grid, const BoardObjectsSet& goSet) const;

    // Stored form: an object of integer members in field order. Reading accepts missing members
    // as 0 and gives none when a member is not an int.
    [[nodiscard]] Json ToJson() const;
    [[nodiscard]] static std::optional<GridCellState> FromJson(const Json& j);
    [[nodiscard]] static Json ListToJson(const std::vector<GridCellState>& list);
    // Appends the text of ListToJson(list) without building it.
    static void AppendListText(std::string& out, const std::vector<GridCellState>& list);
    // None unless the value is an array of valid snapshots.
    [[nodiscard]] static std::optional<std::vector<GridCellState>> ListFromJson(const Json& j);

    friend bool operator==(const GridCellState&, const GridCellState&) = default;

    int row = 0;
    int col = 0;
    int mainID = 0;
    int overlayID = 0;
    int overlayProtection = 0;
    int underlayID = 0;
    int underlayProtection = 0;
    int staticMatchBombID = 0;
    int dynamicMatchBombID = 0;
    int dynamicClickBombID = 0;
    int blockedID = 0;
    int isDisabled = 0;
    int fallingID = 0;
};
