#include "board/objects/OverlayObject.h"

#include "board/BaseObjectData.h"
#include "board/GridCell.h"
#include "board/SortingOrder.h"
#include "board/objects/ProtectionHit.h"
#include "platform/Log.h"

#include <algorithm>

std::shared_ptr<OverlayObject> OverlayObject::Create(GridCell* parent, const OverlayObjectData* oData,
                                                     std::function<void(int)> targetCollect) {
    if (!parent || !oData) return nullptr;
    auto overlay = Node::Create<OverlayObject>(parent);
    overlay->size = parent->size;
    if (targetCollect) overlay->TargetCollectEvent.AddListener(std::move(targetCollect));
    overlay->SetData(oData);
    return overlay;
}

int OverlayObject::GetID() const {
    return OData ? OData->ID() : INT_MIN;
}

void OverlayObject::SetData(const OverlayObjectData* data) {
    OData = data;
    if (OData) image = OData->ObjectImage;
    SetToFront(false);
}

void OverlayObject::Hit(GridCell*, Action completeCallBack) {
    ProtectionHit(*this, std::move(completeCallBack));
}

void OverlayObject::SetToFront(bool set) {
    ApplyOrder(set, SortingOrder::Over, SortingOrder::OverToFront);
}

bool OverlayObject::BlockMatch() const {
    return OData && OData->blockMatch;
}

int OverlayObject::StatesCount() const {
    return OData ? static_cast<int>(OData->protectionStateImages.size()) : 0;
}

void OverlayObject::SetProtection(int protection) {
    Log::Info("Protection: " + std::to_string(protection));
    const int n = StatesCount();
    hits = std::max(0, n - protection + 1);
    if (Protection() > 0 && hits > 0 && n > 0)
        image = OData->protectionStateImages[std::min(hits - 1, n - 1)];
    else if (hits == 0 && OData)
        image = OData->ObjectImage;
}
