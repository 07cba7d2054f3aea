#pragma once

#include "board/objects/BombObjectOf.h"

#include <functional>
#include <memory>

class MatchObject;

// A bomb riding on a piece as its child: it falls and swaps with the piece. Its picture is the
// piece kind's gift sprite for the bomb's direction.
class DynamicMatchBombObject : public BombObjectOf<DynamicMatchBombObjectData> {
  public:
    DynamicMatchBombObject() : BombObjectOf("DynamicMatchBombObject") {}

    static std::shared_ptr<DynamicMatchBombObject> Create(MatchObject* piece,
                                                          const DynamicMatchBombObjectData* oData,
                                                          std::function<void(int)> targetCollect);

    // Plays the explode animation with the record's sound; see BombObject.
    void PlayExplodeAnimation(GridCell* gCell, float delay, Action completeCallBack) override;
    void ExplodeArea(GridCell* gCell, float delay, bool sequenced, bool explodeDrag, bool showEffect,
                     bool fly, bool hitProtection, Action completeCallBack) override;
    using BombObject::ExplodeArea;
    void SetData(const DynamicMatchBombObjectData* data) override;
    void SetToFront(bool set) override;
    [[nodiscard]] GridSlot Slot() const override { return GridSlot::DynamicMatchBomb; }
};
