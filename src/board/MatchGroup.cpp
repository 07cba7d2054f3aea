#include "board/MatchGroup.h"

#include "board/GridCell.h"
#include "board/MatchGrid.h"
#include "board/SwapHelper.h"
#include "board/objects/MatchObject.h"

#include <initializer_list>
#include <utility>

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

bool MatchGroup::IsEqual(const MatchGroup& other) const {
    if (Length() != other.Length()) return false;
    for (GridCell* c : Cells)
        if (!other.Contain(c)) return false;
    return true;
}

bool MatchGroup::IsEstimateMatch(int matchCount, bool horizontal, const MatchGrid& grid) {
    if (matchCount != Length() || Cells.empty()) return false;
    const MatchObject* first = Cells[0]->Match();
    if (!first) return false;
    const int kind = first->GetID();

    auto slot = [&](int r, int c) -> GridCell* {
        GridCell* cell = grid(r, c);
        return cell && cell->IsDraggable() ? cell : nullptr;
    };
    auto candidate = [&](int r, int c) -> GridCell* {
        GridCell* cell = grid(r, c);
        if (!cell || !cell->IsDraggable()) return nullptr;
        return cell->Match()->GetID() == kind ? cell : nullptr;
    };
    // Tries the candidates in order around the slot; the first one completes the move.
    auto tryCase = [&](GridCell* s, std::initializer_list<std::pair<int, int>> positions) {
        if (!s) return false;
        for (auto [r, c] : positions) {
            if (GridCell* giver = candidate(r, c)) {
                Add(giver);
                est1 = s;
                est2 = giver;
                return true;
            }
        }
        return false;
    };

    if (horizontal) {
        const GridCell* L = GetLowermostX();
        const GridCell* R = GetTopmostX();
        const int r = L->Row, a = L->Column, b = R->Column;
        if (b - a == 1 && tryCase(slot(r, a - 1), {{r - 1, a - 1}, {r + 1, a - 1}, {r, a - 2}})) return true;
        if (b - a == 1 && tryCase(slot(r, b + 1), {{r - 1, b + 1}, {r + 1, b + 1}, {r, b + 2}})) return true;
        if (b - a == 2 && tryCase(slot(r, a + 1), {{r - 1, a + 1}, {r + 1, a + 1}})) return true;
        return false;
    }
    const GridCell* B = GetLowermostY();
    const GridCell* T = GetTopmostY();
    const int p = B->Row, q = T->Row, k = B->Column;
    if (p == q + 1 && tryCase(slot(p + 1, k), {{p + 1, k - 1}, {p + 1, k + 1}, {p + 2, k}})) return true;
    if (p == q + 1 && tryCase(slot(q - 1, k), {{q - 1, k - 1}, {q - 1, k + 1}, {q - 2, k}})) return true;
    if (q == p - 2 && tryCase(slot(p - 1, k), {{p - 1, k - 1}, {p - 1, k + 1}})) return true;
    return false;
}

void MatchGroup::SwapEstimate() const {
    if (est1 && est2) SwapHelper::Swap(est1, est2);
}
