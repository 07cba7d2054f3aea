#pragma once

#include "platform/Event.h"
#include "platform/Node.h"
#include "sequencing/TweenAction.h"

#include <memory>

class GridCell;
class MatchGrid;

// Small pieces the behaviours of grid objects are built from.
struct ObjectSteps {
    // A step that waits `seconds` of game time on a tween of `owner` (cancelled with the owner's
    // tweens); an owner already gone waits on its own.
    [[nodiscard]] static TweenAction Wait(std::weak_ptr<Node> owner, float seconds);
    // The grid of a cell, or the current grid when the cell has none.
    [[nodiscard]] static MatchGrid* GridOf(const GridCell* cell);
    // Where a collected object of kind `id` flies; `from` when the board gives no target.
    [[nodiscard]] static Vec3 FlyTargetFor(const GridCell* cell, int id, Vec3 from);
    static void Complete(const Action& callBack) {
        if (callBack) callBack();
    }
};
