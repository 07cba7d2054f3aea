#pragma once

#include "board/objects/BombObjectOf.h"

#include <functional>
#include <memory>

// A bomb standing alone in its cell in place of a piece; it falls like a piece and goes off when
// tapped.
class DynamicClickBombObject : public BombObjectOf<DynamicClickBombObjectData> {
  public:
    DynamicClickBombObject() : BombObjectOf("DynamicClickBombObject") {}

    static std::shared_ptr<DynamicClickBombObject>
    Create(GridCell* parent, const DynamicClickBombObjectData* oData, std::function<void(int)> targetCollect);

    // Plays the explode animation with the record's sound doubled; see BombObject.
    void PlayExplodeAnimation(GridCell* gCell, float delay, Action completeCallBack) override;
    void ExplodeArea(GridCell* gCell, float delay, bool sequenced, bool explodeDrag, bool showEffect,
                     bool fly, bool hitProtection, Action completeCallBack) override;
    using BombObject::ExplodeArea;
    void SetToFront(bool set) override;
    [[nodiscard]] GridSlot Slot() const override { return GridSlot::DynamicClickBomb; }
};
