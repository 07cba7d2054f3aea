#pragma once

#include "board/objects/GridObjectOf.h"

#include <functional>
#include <memory>

// The falling item: moves like a piece but never matches; the board collects it when it
// reaches the bottom.
class FallingObject : public GridObjectOf<FallingObjectData> {
  public:
    FallingObject() : GridObjectOf("FallingObject") {}

    static std::shared_ptr<FallingObject> Create(GridCell* parent, const FallingObjectData* oData,
                                                 bool addCollider, bool isTrigger,
                                                 std::function<void(int)> targetCollect);

    void SetToFront(bool set) override;
    [[nodiscard]] GridSlot Slot() const override { return GridSlot::Falling; }

    // Leaves its cell at once; after the delay plays its sound and collect effect, flies to the
    // target counter (0.4 s), raises TargetCollectEvent 0.15 s into the flight and completes; it
    // is destroyed 0.6 s later when flying, at once otherwise. There is no other way off the board.
    virtual void Collect(float delay, bool showEffect, bool fly, Action completeCallBack);

    Event<int> TargetCollectEvent;
};
