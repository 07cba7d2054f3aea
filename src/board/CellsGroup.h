#pragma once

#include "platform/Event.h"

#include <string>
#include <vector>

class GridCell;

// An ordered set of cells: the members of a line found on the board, or an area of a bomb or a
// booster. It also follows the member a bomb made from the group would go to.
class CellsGroup {
  public:
    // Appends a cell that is not yet a member and updates the last-cell fields; the member whose
    // piece was swapped last becomes lastMatchedCell (the first member when none was swapped).
    void Add(GridCell* cell);
    void AddRange(const std::vector<GridCell*>& cells);
    // Leaves Bombs and the last-cell fields as they were.
    void Remove(GridCell* cell);
    void Remove(const std::vector<GridCell*>& cells);

    [[nodiscard]] bool Contain(const GridCell* cell) const;
    [[nodiscard]] int Length() const { return static_cast<int>(Cells.size()); }
    [[nodiscard]] int BombsCount() const { return static_cast<int>(Bombs.size()); }

    // Extremes by column (X) and by row (Y, the largest row being the lowest on screen); the
    // first such member wins a tie; none for an empty group.
    [[nodiscard]] GridCell* GetLowermostX() const;
    [[nodiscard]] GridCell* GetTopmostX() const;
    [[nodiscard]] GridCell* GetLowermostY() const;
    [[nodiscard]] GridCell* GetTopmostY() const;
    [[nodiscard]] bool IsHorizonal() const;
    [[nodiscard]] bool IsVertical() const;

    // Pulses every member at once; the continuation comes when all have finished.
    void Show(Action continuation);
    void CancelTween();

    [[nodiscard]] std::string ToString() const;

    std::vector<GridCell*> Cells;
    std::vector<GridCell*> Bombs; // members that held a bomb when they were added
    GridCell* lastAddedCell = nullptr;
    GridCell* lastMatchedCell = nullptr;
    int lastMatchedID = 0;
};
