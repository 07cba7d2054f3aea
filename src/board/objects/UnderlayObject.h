#pragma once

#include "board/objects/GridObject.h"

#include <functional>
#include <memory>

class UnderlayObjectData;

// Lies under the cell's piece; with N protection pictures it takes N + 1 direct hits.
class UnderlayObject : public GridObject {
  public:
    UnderlayObject() : GridObject("UnderlayObject") {}

    static std::shared_ptr<UnderlayObject> Create(GridCell* parent, const UnderlayObjectData* oData,
                                                  std::function<void(int)> targetCollect);

    [[nodiscard]] int GetID() const override;
    virtual void SetData(const UnderlayObjectData* data);
    void SetToFront(bool set) override;
    [[nodiscard]] GridSlot Slot() const override { return GridSlot::Underlay; }
    // Wears the underlay down by one; the hit that takes it to 0 destroys it 0.05 s later,
    // counting once towards its target.
    void Hit(GridCell* gCell, Action completeCallBack) override;

    [[nodiscard]] int Protection() const { return StatesCount() - hits + 1; }
    void SetProtection(int protection);

    const UnderlayObjectData* OData = nullptr;
    Event<int> TargetCollectEvent;
    int hits = 0;

  private:
    [[nodiscard]] int StatesCount() const;
};
