#pragma once

#include "board/CellsGroup.h"

// A line (or merged lines) of equal pieces. For a possible move it also names the two cells
// whose swap completes the line: est1 receives the missing piece, est2 gives it.
class MatchGroup : public CellsGroup {
  public:
    // Empties the group for a new search, keeping the room it has.
    void Reset();
    [[nodiscard]] bool IsIntersectWithGroup(const MatchGroup* other) const;
    void Merge(const MatchGroup* other);
    [[nodiscard]] bool IsEqual(const MatchGroup& other) const;

    void SwapEstimate() const;

    GridCell* est1 = nullptr;
    GridCell* est2 = nullptr;
};
