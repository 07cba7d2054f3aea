#pragma once

#include "board/objects/ProtectedObjectOf.h"

#include <functional>
#include <memory>

// Lies over the cell's piece. With N protection pictures it takes N + 1 hits; one that blocks
// matches keeps the piece out of lines and is worn down only by side hits.
class OverlayObject : public ProtectedObjectOf<OverlayObjectData> {
  public:
    OverlayObject() : ProtectedObjectOf("OverlayObject") {}

    static std::shared_ptr<OverlayObject> Create(GridCell* parent, const OverlayObjectData* oData,
                                                 std::function<void(int)> targetCollect);

    void SetToFront(bool set) override;
    [[nodiscard]] GridSlot Slot() const override { return GridSlot::Overlay; }

    [[nodiscard]] bool BlockMatch() const;
    // Logs the restored protection; see ProtectedObjectOf.
    void SetProtection(int protection) override;
};
