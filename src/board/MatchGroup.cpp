/*
 * Empties, merges and compares groups of cells, and plays the swap a group proposes. Merge and
 * IsEqual look at cells alone; est1 and est2 count only in SwapEstimate, which does nothing unless
 * both are set.
 */
#include "board/MatchGroup.h"

#include "board/GridCell.h"
#include "board/SwapHelper.h"
#include "board/objects/MatchObject.h"

void MatchGroup::Reset() {
    Cells.clear();
    Bombs.clear();
    lastAddedCell = nullptr;
    lastMatchedCell = nullptr;
    lastMatchedID = 0;
    est1 = nullptr;
    est2 = nullptr;
}

bool MatchGroup::IsIntersectWithGroup(const MatchGroup* other) const {
    if (!other) return false;
    for (GridCell* c : Cells)
        if (other->Contain(c)) return true;
    return false;
}

void MatchGroup::Merge(const MatchGroup* other) {
    if (!other) return;
    for (GridCell* c : other->Cells)
        Add(c);
}

// Order does not matter: at equal length a one-way check is enough, provided neither group lists a
// cell twice.
bool MatchGroup::IsEqual(const MatchGroup& other) const {
    if (Length() != other.Length()) return false;
    for (GridCell* c : Cells)
        if (!other.Contain(c)) return false;
    return true;
}

void MatchGroup::SwapEstimate() const {
    if (est1 && est2) SwapHelper::Swap(est1, est2);
}
