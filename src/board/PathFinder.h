#pragma once

#include <climits>
#include <optional>
#include <vector>

class GridCell;
class MatchGrid;
class NeighBors;

// The path-search node of one cell.
class PFCell {
  public:
    explicit PFCell(GridCell& cell);

    [[nodiscard]] int GetDistanceTo(const PFCell& other) const;

    bool available = false;   // neither disabled nor blocked
    PFCell* mather = nullptr; // the node this one was first reached from in the last search
    int row = 0;
    int col = 0;
    const NeighBors* Neighbors = nullptr;
    GridCell* gCell = nullptr;
    std::vector<PFCell*> neighborsPF; // the nodes of Neighbors.Cells, in the same order
};

// One node per cell of a grid, in the grid's cell order. Built once the starting objects are
// placed: blockers and disabled cells do not change during a level.
class Map {
  public:
    explicit Map(MatchGrid& grid);
    Map(const Map&) = delete;
    Map& operator=(const Map&) = delete;
    ~Map();

    void ResetPath();

    std::vector<PFCell*> pfCells;

  private:
    std::vector<PFCell> nodes;
};

// Breadth-first search over a Map; neighbours are tried top, bottom, left, right, so among
// equally short paths the one stepping upward first wins.
class PathFinder {
  public:
    void CreatePath(Map* map, PFCell* A, PFCell* B);

    // The last path found, from the first step after A up to B; none when there was no path.
    [[nodiscard]] const std::vector<PFCell*>* FullPath() const { return fullPath ? &*fullPath : nullptr; }
    [[nodiscard]] int PathLenght() const { return fullPath ? static_cast<int>(fullPath->size()) : INT_MAX; }
    [[nodiscard]] std::vector<GridCell*> GCPath() const;

  private:
    std::optional<std::vector<PFCell*>> fullPath;
    std::vector<PFCell*> wave;
    std::vector<PFCell*> nextWave;
};
