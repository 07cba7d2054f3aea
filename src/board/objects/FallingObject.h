#pragma once

#include "board/objects/GridObject.h"

#include <functional>
#include <memory>

class FallingObjectData;

// The falling item: moves like a piece but never matches; the board collects it when it
// reaches the bottom.
class FallingObject : public GridObject {
  public:
    FallingObject() : GridObject("FallingObject") {}

    static std::shared_ptr<FallingObject> Create(GridCell* parent, const FallingObjectData* oData,
                                                 bool addCollider, bool isTrigger,
                                                 std::function<void(int)> targetCollect);

    [[nodiscard]] int GetID() const override;
    virtual void SetData(const FallingObjectData* data);
    void SetToFront(bool set) override;
    [[nodiscard]] GridSlot Slot() const override { return GridSlot::Falling; }

    // Bookkeeping without effects: leaves the cell, notifies its target, completes, is destroyed.
    // The play layer overrides it with the animated version.
    virtual void Collect(float delay, bool showEffect, bool fly, Action completeCallBack);

    const FallingObjectData* OData = nullptr;
    Event<int> TargetCollectEvent;
};
