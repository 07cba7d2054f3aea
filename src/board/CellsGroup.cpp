/*
 * Keeps a list of distinct cells and, as they are added, works out which member's piece was
 * swapped last and which members hold bombs. The searches and line tests then read the list alone,
 * while Show and CancelTween pass the call on to the members.
 */
#include "board/CellsGroup.h"

#include "board/GridCell.h"
#include "board/objects/MatchObject.h"
#include "sequencing/ParallelTween.h"

#include <algorithm>

void CellsGroup::Add(GridCell* cell) {
    if (!cell || Contain(cell)) return;
    Cells.push_back(cell);
    lastAddedCell = cell;
    // A member without a piece gives way to the next cell added. If the new cell has a piece,
    // lastMatchedCell has one too after this line, which the dereferences below rely on.
    if (!lastMatchedCell || !lastMatchedCell->Match()) lastMatchedCell = cell;
    MatchObject* piece = cell->Match();
    if (!piece) return;
    // The comparison is strict, so a tie keeps the earlier member: with swap times 0, 5 and 5 the
    // second cell is chosen and stays.
    if (lastMatchedCell->Match()->SwapTime < piece->SwapTime) lastMatchedCell = cell;
    lastMatchedID = lastMatchedCell->Match()->GetID();
    if (cell->HasBomb()) Bombs.push_back(cell);
}

void CellsGroup::AddRange(const std::vector<GridCell*>& cells) {
    for (GridCell* c : cells)
        Add(c);
}

void CellsGroup::Remove(GridCell* cell) {
    auto it = std::find(Cells.begin(), Cells.end(), cell);
    if (it != Cells.end()) Cells.erase(it);
}

void CellsGroup::Remove(const std::vector<GridCell*>& cells) {
    for (GridCell* c : cells)
        Remove(c);
}

bool CellsGroup::Contain(const GridCell* cell) const {
    return std::find(Cells.begin(), Cells.end(), cell) != Cells.end();
}

namespace {
template <typename Better> GridCell* Extreme(const std::vector<GridCell*>& cells, Better better) {
    GridCell* best = nullptr;
    for (GridCell* c : cells)
        if (!best || better(c, best)) best = c;
    return best;
}
} // namespace

GridCell* CellsGroup::GetLowermostX() const {
    return Extreme(Cells, [](GridCell* a, GridCell* b) { return a->Column < b->Column; });
}

GridCell* CellsGroup::GetTopmostX() const {
    return Extreme(Cells, [](GridCell* a, GridCell* b) { return a->Column > b->Column; });
}

GridCell* CellsGroup::GetLowermostY() const {
    return Extreme(Cells, [](GridCell* a, GridCell* b) { return a->Row > b->Row; });
}

GridCell* CellsGroup::GetTopmostY() const {
    return Extreme(Cells, [](GridCell* a, GridCell* b) { return a->Row < b->Row; });
}

bool CellsGroup::IsHorizonal() const {
    if (Cells.size() < 2) return false;
    return std::all_of(Cells.begin(), Cells.end(), [&](GridCell* c) { return c->Row == Cells[0]->Row; });
}

bool CellsGroup::IsVertical() const {
    if (Cells.size() < 2) return false;
    return std::all_of(Cells.begin(), Cells.end(),
                       [&](GridCell* c) { return c->Column == Cells[0]->Column; });
}

void CellsGroup::Show(Action continuation) {
    ParallelTween pt;
    for (GridCell* c : Cells)
        pt.Add([c](Action callBack) { c->ZoomMatch(std::move(callBack)); });
    pt.Start(std::move(continuation));
}

void CellsGroup::CancelTween() {
    for (GridCell* c : Cells)
        c->CancelTween();
}

std::string CellsGroup::ToString() const {
    std::string s;
    for (GridCell* c : Cells)
        s += c->ToString();
    return s;
}
