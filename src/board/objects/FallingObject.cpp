#include "board/objects/FallingObject.h"

#include "board/BaseObjectData.h"
#include "board/GridCell.h"
#include "board/SortingOrder.h"

std::shared_ptr<FallingObject> FallingObject::Create(GridCell* parent, const FallingObjectData* oData,
                                                     bool addCollider, bool,
                                                     std::function<void(int)> targetCollect) {
    if (!parent || !oData) return nullptr;
    auto falling = Node::Create<FallingObject>(parent);
    falling->size = parent->size;
    if (addCollider) falling->collider = Node::BoxCollider{falling->size, {}};
    if (targetCollect) falling->TargetCollectEvent.AddListener(std::move(targetCollect));
    falling->SetData(oData);
    return falling;
}

int FallingObject::GetID() const {
    return OData ? OData->ID() : INT_MIN;
}

void FallingObject::SetData(const FallingObjectData* data) {
    OData = data;
    if (OData) image = OData->ObjectImage;
    SetToFront(false);
}

void FallingObject::SetToFront(bool set) {
    ApplyOrder(set, SortingOrder::DynamicMatchBomb, SortingOrder::DynamicMatchBombToFront);
}

void FallingObject::Collect(float, bool, bool, Action completeCallBack) {
    auto self = shared_from_this();
    if (Parent()) SetParent(Parent()->Parent(), true);
    TargetCollectEvent.Raise(GetID());
    if (completeCallBack) completeCallBack();
    Destroy();
}
