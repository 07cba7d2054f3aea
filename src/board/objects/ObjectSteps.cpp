/*
 * Supplies the waiting and targeting steps that grid objects build their behaviours from; the
 * lookups fall back in stages, from the cell's own grid to the current one and from a kind's own
 * target to the general one.
 */
#include "board/objects/ObjectSteps.h"

#include "board/BoardObjectsSet.h"
#include "board/GridCell.h"
#include "board/MatchGrid.h"
#include "sequencing/SimpleTween.h"

TweenAction ObjectSteps::Wait(std::weak_ptr<Node> owner, float seconds) {
    return [owner = std::move(owner), seconds](Action k) {
        auto o = LockAlive(owner);
        SimpleTween::Value(o.get(), 0, 1, seconds).AddCompleteCallBack(std::move(k));
    };
}

MatchGrid* ObjectSteps::GridOf(const GridCell* cell) {
    if (cell && cell->grid) return cell->grid;
    return MatchGrid::Instance();
}

Vec3 ObjectSteps::FlyTargetFor(const GridCell* cell, int id, Vec3 from) {
    const MatchGrid* grid = GridOf(cell);
    if (!grid) return from;
    // The first match kind has a target of its own where the board sets one; otherwise it flies
    // where the others do.
    if (id == BoardObjectsSet::FirstMatchID && grid->PartsFlyTarget) return grid->PartsFlyTarget();
    if (grid->FlyTarget) return grid->FlyTarget();
    return from;
}
