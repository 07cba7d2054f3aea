#pragma once

#include "board/CellsGroup.h"

class MatchGrid;

// A line (or merged lines) of equal pieces. For a possible move it also names the two cells
// whose swap completes the line: est1 receives the missing piece, est2 gives it.
class MatchGroup : public CellsGroup {
  public:
    // Empties the group for a new search, keeping the room it has.
    void Reset();
    [[nodiscard]] bool IsIntersectWithGroup(const MatchGroup* other) const;
    void Merge(const MatchGroup* other);
    [[nodiscard]] bool IsEqual(const MatchGroup& other) const;

    // Whether one swap turns this pair (side by side, or with one piece between) into a line of
    // three; on success the giving cell joins the group and est1/est2 are set.
    [[nodiscard]] bool IsEstimateMatch(int matchCount, bool horizontal, const MatchGrid& grid);
    void SwapEstimate() const;

    GridCell* est1 = nullptr;
    GridCell* est2 = nullptr;
};
