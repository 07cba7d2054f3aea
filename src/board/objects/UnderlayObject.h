#pragma once

#include "board/objects/ProtectedObjectOf.h"

#include <functional>
#include <memory>

// Lies under the cell's piece; with N protection pictures it takes N + 1 direct hits.
class UnderlayObject : public ProtectedObjectOf<UnderlayObjectData> {
  public:
    UnderlayObject() : ProtectedObjectOf("UnderlayObject") {}

    static std::shared_ptr<UnderlayObject> Create(GridCell* parent, const UnderlayObjectData* oData,
                                                  std::function<void(int)> targetCollect);

    void SetToFront(bool set) override;
    [[nodiscard]] GridSlot Slot() const override { return GridSlot::Underlay; }
};
