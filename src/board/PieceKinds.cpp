/*
 * Copies the board's pieces into a flat row-by-row array and looks there for a swap that completes
 * a line of three. Fill must run again after the board changes, since SwapCompleting reads only
 * the copied values.
 */
#include "board/PieceKinds.h"

#include "board/GridCell.h"
#include "board/MatchGrid.h"
#include "board/objects/MatchObject.h"

void PieceKinds::Fill(const MatchGrid& grid) {
    rows = static_cast<int>(grid.Rows.size());
    columns = static_cast<int>(grid.Columns.size());
    // Resets all entries, so a missing cell stays blank and a cell without a piece keeps id 0 and
    // cannot be dragged.
    kinds.assign(static_cast<size_t>(rows * columns), {});
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            GridCell* cell = (*grid.Rows[r])[c];
            if (!cell) continue;
            Kind& k = kinds[r * columns + c];
            k.cell = cell;
            const MatchObject* piece = cell->Match();
            if (!piece) continue;
            k.id = piece->GetID();
            k.draggable = cell->IsDraggable();
            k.matchable = k.draggable || cell->IsMatchable(); // a piece free to move is free to match
        }
    }
}

// Expects the pieces at first and last to be equal and reads the kind from first alone.
std::optional<PieceKinds::Swap> PieceKinds::SwapCompleting(bool across, int line, int first, int last) const {
    const int kind = OnLine(across, line, first).id;
    // The first giver of that kind around the slot, when the slot's own piece can move; a
    // `beyond` off the board is none.
    auto around = [&](int slot, int beyond) -> std::optional<Swap> {
        const Kind& s = OnLine(across, line, slot);
        if (!s.draggable) return std::nullopt;
        for (const Kind* g : {&OnLine(across, line - 1, slot), &OnLine(across, line + 1, slot),
                              &OnLine(across, line, beyond)})
            if (g->draggable && g->id == kind) return Swap{s.cell, g->cell};
        return std::nullopt;
    };
    // A pair at 2 and 4 has its slot at 3. Both cells beside it on the line belong to the pair, so
    // -1 rules out a giver there.
    if (last - first == 2) return around(first + 1, -1);
    if (last - first != 1) return std::nullopt;
    // For a pair at 2 and 3, the slot before is 1 with a giver possibly at 0, and the slot after
    // is 4 with one possibly at 5.
    auto before = [&] { return around(first - 1, first - 2); };
    auto after = [&] { return around(last + 1, last + 2); };
    if (auto s = across ? before() : after()) return s;
    return across ? after() : before();
}
