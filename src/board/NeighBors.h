#pragma once

#include <vector>

class GridCell;
class PFCell;

// The neighbourhood of one cell. Without diagonals Cells lists Top, Bottom, Left, Right; with
// them Top, TopLeft, Left, BottomLeft, Bottom, BottomRight, Right, TopRight; missing ones are
// left out.
class NeighBors {
  public:
    NeighBors() = default;
    NeighBors(GridCell* main, bool addDiag);

    [[nodiscard]] bool Contain(const GridCell* cell) const;
    // The neighbours holding a piece of kind id whose IsMatchable equals matchable.
    [[nodiscard]] std::vector<GridCell*> GetMatchIdCells(int id, bool matchable) const;
    [[nodiscard]] std::vector<PFCell*> GetNeighBorsPF() const;

    GridCell* Main = nullptr;
    GridCell* Left = nullptr;
    GridCell* Right = nullptr;
    GridCell* Top = nullptr;
    GridCell* Bottom = nullptr;
    GridCell* TopLeft = nullptr;
    GridCell* BottomLeft = nullptr;
    GridCell* TopRight = nullptr;
    GridCell* BottomRight = nullptr;
    std::vector<GridCell*> Cells;
};
