#pragma once

#include "board/objects/GridObjectOf.h"

#include <functional>
#include <memory>

// Fills its cell for the whole level: nothing else is placed there and nothing destroys it.
class BlockedObject : public GridObjectOf<BaseObjectData> {
  public:
    BlockedObject() : GridObjectOf("BlockedObject") {}

    static std::shared_ptr<BlockedObject> Create(GridCell* parent, const BaseObjectData* oData,
                                                 std::function<void(int)> targetCollect);

    void SetToFront(bool set) override;
    [[nodiscard]] GridSlot Slot() const override { return GridSlot::Blocked; }

    Event<int> TargetCollectEvent;
};
