#pragma once

#include "board/objects/GridObject.h"

#include <functional>
#include <memory>

class BaseObjectData;

// Fills its cell for the whole level: nothing else is placed there and nothing destroys it.
class BlockedObject : public GridObject {
  public:
    BlockedObject() : GridObject("BlockedObject") {}

    static std::shared_ptr<BlockedObject> Create(GridCell* parent, const BaseObjectData* oData,
                                                 std::function<void(int)> targetCollect);

    [[nodiscard]] int GetID() const override;
    virtual void SetData(const BaseObjectData* data);
    void SetToFront(bool set) override;
    [[nodiscard]] GridSlot Slot() const override { return GridSlot::Blocked; }

    const BaseObjectData* OData = nullptr;
    Event<int> TargetCollectEvent;
};
