#pragma once

#include "board/objects/GridObjectOf.h"
#include "board/objects/ProtectionHit.h"

#include <algorithm>

// An overlay or an underlay: with N protection pictures it takes N + 1 hits, worn down as
// ProtectionHit tells.
template <class Data> class ProtectedObjectOf : public GridObjectOf<Data> {
  public:
    using GridObjectOf<Data>::GridObjectOf;

    // Wears the object down by one; the hit that takes it to 0 destroys it 0.05 s later, counting
    // once towards its target. Which hits reach it is the cell's business.
    void Hit(GridCell*, Action completeCallBack) override {
        ProtectionHit(*this, std::move(completeCallBack));
    }

    [[nodiscard]] int Protection() const { return StatesCount() - hits + 1; }
    // Restores a saved protection (the matching picture included). A stored value out of range
    // is held to it: an object in a snapshot has at least its last hit left, at most all of them.
    virtual void SetProtection(int protection) {
        const int n = StatesCount();
        hits = n + 1 - std::clamp(protection, 1, n + 1);
        if (Protection() > 0 && hits > 0 && n > 0)
            this->image = this->OData->protectionStateImages[std::min(hits - 1, n - 1)];
        else if (hits == 0 && this->OData)
            this->image = this->OData->ObjectImage;
    }

    Event<int> TargetCollectEvent;
    int hits = 0;

  private:
    [[nodiscard]] int StatesCount() const {
        return this->OData ? static_cast<int>(this->OData->protectionStateImages.size()) : 0;
    }
};
