#pragma once

#include "board/objects/BombObjectOf.h"

#include <functional>
#include <memory>

// A bomb that stays on its cell while pieces pass through it.
class StaticMatchBombObject : public BombObjectOf<StaticMatchBombObjectData> {
  public:
    StaticMatchBombObject() : BombObjectOf("StaticMatchBombObject") {}

    static std::shared_ptr<StaticMatchBombObject>
    Create(GridCell* parent, const StaticMatchBombObjectData* oData, std::function<void(int)> targetCollect);

    // Plays the explode animation silently; see BombObject.
    void PlayExplodeAnimation(GridCell* gCell, float delay, Action completeCallBack) override;
    void SetToFront(bool set) override;
    [[nodiscard]] GridSlot Slot() const override { return GridSlot::StaticMatchBomb; }
};
