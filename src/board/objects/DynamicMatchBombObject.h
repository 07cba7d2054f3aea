#pragma once

#include "board/objects/BombObject.h"

#include <functional>
#include <memory>

class MatchObject;

// A bomb riding on a piece as its child: it falls and swaps with the piece. Its picture is the
// piece kind's gift sprite for the bomb's direction.
class DynamicMatchBombObject : public BombObject {
  public:
    DynamicMatchBombObject() : BombObject("DynamicMatchBombObject") {}

    static std::shared_ptr<DynamicMatchBombObject> Create(MatchObject* piece,
                                                          const DynamicMatchBombObjectData* oData,
                                                          std::function<void(int)> targetCollect);

    [[nodiscard]] int GetID() const override;
    [[nodiscard]] BombDir GetBombDir() const override;
    [[nodiscard]] CellsGroup GetExplodeArea(GridCell* gCell) const override { return DirectionArea(gCell); }
    // Plays the explode animation with the record's sound; see BombObject.
    void PlayExplodeAnimation(GridCell* gCell, float delay, Action completeCallBack) override;
    void ExplodeArea(GridCell* gCell, float delay, bool sequenced, bool explodeDrag, bool showEffect,
                     bool fly, bool hitProtection, Action completeCallBack) override;
    using BombObject::ExplodeArea;
    virtual void SetData(const DynamicMatchBombObjectData* data);
    void SetToFront(bool set) override;
    [[nodiscard]] GridSlot Slot() const override { return GridSlot::DynamicMatchBomb; }

    const DynamicMatchBombObjectData* OData = nullptr;
};
