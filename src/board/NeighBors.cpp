/*
 * Looks up the cells around one cell through its row and column, keeps those that exist in Cells,
 * and answers queries from that list. A null main leaves it empty.
 */
#include "board/NeighBors.h"

#include "board/GridCell.h"
#include "board/objects/MatchObject.h"

#include <algorithm>

NeighBors::NeighBors(GridCell* main, bool addDiag) : Main(main) {
    if (!main) return;
    if (main->GRow) {
        // At the board's edge the index is -1 or one past the end, so the line's index operator
        // has to accept both.
        Left = (*main->GRow)[main->Column - 1];
        Right = (*main->GRow)[main->Column + 1];
    }
    if (main->GColumn) {
        Top = (*main->GColumn)[main->Row - 1];
        Bottom = (*main->GColumn)[main->Row + 1];
    }
    auto add = [this](GridCell* c) {
        if (c) Cells.push_back(c);
    };
    if (!addDiag) {
        add(Top);
        add(Bottom);
        add(Left);
        add(Right);
        return;
    }
    // Diagonals are reached through the rows above and below; at row 0 there is no Top and so no
    // upper diagonals.
    if (Top && Top->GRow) {
        TopLeft = (*Top->GRow)[Top->Column - 1];
        TopRight = (*Top->GRow)[Top->Column + 1];
    }
    if (Bottom && Bottom->GRow) {
        BottomLeft = (*Bottom->GRow)[Bottom->Column - 1];
        BottomRight = (*Bottom->GRow)[Bottom->Column + 1];
    }
    // With diagonals the list runs counter-clockwise from Top, unlike the top, bottom, left, right
    // order above.
    for (GridCell* c : {Top, TopLeft, Left, BottomLeft, Bottom, BottomRight, Right, TopRight})
        add(c);
}

bool NeighBors::Contain(const GridCell* cell) const {
    return cell && std::find(Cells.begin(), Cells.end(), cell) != Cells.end();
}

std::vector<GridCell*> NeighBors::GetMatchIdCells(int id, bool matchable) const {
    std::vector<GridCell*> out;
    for (GridCell* c : Cells) {
        const MatchObject* m = c->Match();
        if (m && m->GetID() == id && c->IsMatchable() == matchable) out.push_back(c);
    }
    return out;
}

std::vector<PFCell*> NeighBors::GetNeighBorsPF() const {
    std::vector<PFCell*> out;
    for (GridCell* c : Cells)
        if (c->pfCell) out.push_back(c->pfCell);
    return out;
}
