#pragma once

#include "board/objects/GridObject.h"

#include <functional>
#include <memory>

class OverlayObjectData;

// Lies over the cell's piece. With N protection pictures it takes N + 1 hits; one that blocks
// matches keeps the piece out of lines and is worn down only by side hits.
class OverlayObject : public GridObject {
  public:
    OverlayObject() : GridObject("OverlayObject") {}

    static std::shared_ptr<OverlayObject> Create(GridCell* parent, const OverlayObjectData* oData,
                                                 std::function<void(int)> targetCollect);

    [[nodiscard]] int GetID() const override;
    virtual void SetData(const OverlayObjectData* data);
    void SetToFront(bool set) override;
    [[nodiscard]] GridSlot Slot() const override { return GridSlot::Overlay; }
    // Wears the overlay down by one (see Protection); the hit that takes it to 0 destroys it 0.05 s
    // later, counting once towards its target. Which hits reach it is the cell's business.
    void Hit(GridCell* gCell, Action completeCallBack) override;

    [[nodiscard]] bool BlockMatch() const;
    [[nodiscard]] int Protection() const { return StatesCount() - hits + 1; }
    // Restores a saved protection (the matching picture included).
    void SetProtection(int protection);

    const OverlayObjectData* OData = nullptr;
    Event<int> TargetCollectEvent;
    int hits = 0;

  private:
    [[nodiscard]] int StatesCount() const;
};
