#include "board/objects/UnderlayObject.h"

#include "board/BaseObjectData.h"
#include "board/GridCell.h"
#include "board/SortingOrder.h"
#include "board/objects/ProtectionHit.h"

#include <algorithm>

std::shared_ptr<UnderlayObject> UnderlayObject::Create(GridCell* parent, const UnderlayObjectData* oData,
                                                       std::function<void(int)> targetCollect) {
    if (!parent || !oData) return nullptr;
    auto underlay = Node::Create<UnderlayObject>(parent);
    underlay->size = parent->size;
    if (targetCollect) underlay->TargetCollectEvent.AddListener(std::move(targetCollect));
    underlay->SetData(oData);
    return underlay;
}

int UnderlayObject::GetID() const {
    return OData ? OData->ID() : INT_MIN;
}

void UnderlayObject::SetData(const UnderlayObjectData* data) {
    OData = data;
    if (OData) image = OData->ObjectImage;
    SetToFront(false);
}

void UnderlayObject::Hit(GridCell*, Action completeCallBack) {
    ProtectionHit(*this, std::move(completeCallBack));
}

void UnderlayObject::SetToFront(bool set) {
    ApplyOrder(set, SortingOrder::Under, SortingOrder::UnderToFront);
}

int UnderlayObject::StatesCount() const {
    return OData ? static_cast<int>(OData->protectionStateImages.size()) : 0;
}

void UnderlayObject::SetProtection(int protection) {
    const int n = StatesCount();
    hits = std::max(0, n - protection + 1);
    if (Protection() > 0 && hits > 0 && n > 0)
        image = OData->protectionStateImages[std::min(hits - 1, n - 1)];
    else if (hits == 0 && OData)
        image = OData->ObjectImage;
}
