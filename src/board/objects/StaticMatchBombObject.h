#pragma once

#include "board/objects/BombObject.h"

#include <functional>
#include <memory>

// A bomb that stays on its cell while pieces pass through it.
class StaticMatchBombObject : public BombObject {
  public:
    StaticMatchBombObject() : BombObject("StaticMatchBombObject") {}

    static std::shared_ptr<StaticMatchBombObject>
    Create(GridCell* parent, const StaticMatchBombObjectData* oData, std::function<void(int)> targetCollect);

    [[nodiscard]] int GetID() const override;
    [[nodiscard]] BombDir GetBombDir() const override;
    [[nodiscard]] CellsGroup GetExplodeArea(GridCell* gCell) const override { return DirectionArea(gCell); }
    // Plays the explode animation silently; see BombObject.
    void PlayExplodeAnimation(GridCell* gCell, float delay, Action completeCallBack) override;
    void ExplodeArea(GridCell* gCell, float delay, bool sequenced, bool explodeDrag, bool showEffect,
                     bool fly, bool hitProtection, Action completeCallBack) override;
    using BombObject::ExplodeArea;
    virtual void SetData(const StaticMatchBombObjectData* data);
    void SetToFront(bool set) override;
    [[nodiscard]] GridSlot Slot() const override { return GridSlot::StaticMatchBomb; }

    const StaticMatchBombObjectData* OData = nullptr;
};
