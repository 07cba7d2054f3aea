#pragma once

#include "board/BaseObjectData.h"
#include "board/CellsGroup.h"
#include "board/objects/GridObject.h"

// The common base of the three bomb kinds. The explode operations are play behaviour: the base
// versions only complete.
class BombObject : public GridObject {
  public:
    explicit BombObject(std::string name) : GridObject(std::move(name)) {}

    virtual void PlayExplodeAnimation(GridCell* gCell, float delay, Action completeCallBack);
    // The cells an explosion at gCell reaches; none for the base.
    [[nodiscard]] virtual CellsGroup GetExplodeArea(GridCell* gCell) const;
    virtual void ExplodeArea(GridCell* gCell, float delay, bool sequenced, bool explodeDrag, bool showEffect,
                             bool fly, bool hitProtection, Action completeCallBack);
    [[nodiscard]] virtual BombDir GetBombDir() const { return BombDir::Horizontal; }

    Event<int> TargetCollectEvent;

  protected:
    // The area of the bomb's direction, in line order: the column's cells holding a movable
    // object (vertical), the row's (horizontal), or the column's then the row's others (radial).
    [[nodiscard]] CellsGroup DirectionArea(GridCell* gCell) const;
};
