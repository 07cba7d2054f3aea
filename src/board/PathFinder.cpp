/*
 * Finds shortest paths between cells by breadth-first search over a graph with one node per grid
 * cell. Building a Map links the nodes to their cells and to each other. CreatePath then spreads
 * in waves from A, noting in mather where each node was reached from, and follows those links back
 * from B. The links live in the nodes, so searches sharing a Map must not overlap.
 */
#include "board/PathFinder.h"

#include "board/GridCell.h"
#include "board/MatchGrid.h"

#include <algorithm>
#include <cstdlib>

PFCell::PFCell(GridCell& cell)
    : available(!cell.IsDisabled && !cell.Blocked()), row(cell.Row), col(cell.Column),
      Neighbors(&cell.Neighbors), gCell(&cell) {}

int PFCell::GetDistanceTo(const PFCell& other) const {
    return std::abs(row - other.row) + std::abs(col - other.col);
}

Map::Map(MatchGrid& grid) {
    // Cells, pfCells and neighborsPF hold pointers into nodes, so the vector must not reallocate
    // while it is filled.
    nodes.reserve(grid.Cells.size());
    for (GridCell* c : grid.Cells) {
        nodes.emplace_back(*c);
        c->pfCell = &nodes.back();
    }
    // A second pass, because the neighbours' nodes are reached through pfCell, which is complete
    // only after the first.
    for (auto& n : nodes) {
        pfCells.push_back(&n);
        n.neighborsPF = n.Neighbors->GetNeighBorsPF();
    }
}

Map::~Map() = default;

void Map::ResetPath() {
    for (PFCell* n : pfCells)
        n->mather = nullptr;
}

void PathFinder::CreatePath(Map* map, PFCell* A, PFCell* B) {
    fullPath.reset();
    if (!map || !A || !B || !A->available || !B->available) return;
    map->ResetPath();
    // A set mather also marks a node as visited; pointing A at itself keeps the wave from entering
    // it again.
    A->mather = A;
    if (A == B) {
        // An empty path, of length 0, is distinct from no path, whose length is INT_MAX.
        fullPath.emplace();
        return;
    }
    wave.assign(1, A);
    bool found = false;
    while (!found) {
        nextWave.clear();
        for (PFCell* p : wave) {
            // Unavailable nodes are marked when reached but never expanded, so no path leads
            // through them.
            if (!p->available) continue;
            for (PFCell* n : p->neighborsPF) {
                if (n->mather) continue;
                n->mather = p;
                nextWave.push_back(n);
                if (n == B) {
                    found = true;
                    break;
                }
            }
            if (found) break;
        }
        if (nextWave.empty()) break;
        std::swap(wave, nextWave);
    }
    if (!B->mather) return;
    std::vector<PFCell*> path;
    for (PFCell* n = B; n != A; n = n->mather)
        path.push_back(n);
    std::reverse(path.begin(), path.end());
    fullPath = std::move(path);
}

std::vector<GridCell*> PathFinder::GCPath() const {
    std::vector<GridCell*> out;
    if (!fullPath) return out;
    out.reserve(fullPath->size());
    for (PFCell* n : *fullPath)
        out.push_back(n->gCell);
    return out;
}
