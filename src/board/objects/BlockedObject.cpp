#include "board/objects/BlockedObject.h"

#include "board/BaseObjectData.h"
#include "board/GridCell.h"
#include "board/SortingOrder.h"

std::shared_ptr<BlockedObject> BlockedObject::Create(GridCell* parent, const BaseObjectData* oData,
                                                     std::function<void(int)> targetCollect) {
    if (!parent || !oData) return nullptr;
    auto blocked = Node::Create<BlockedObject>(parent);
    blocked->size = parent->size;
    if (targetCollect) blocked->TargetCollectEvent.AddListener(std::move(targetCollect));
    blocked->SetData(oData);
    return blocked;
}

int BlockedObject::GetID() const {
    return OData ? OData->ID() : INT_MIN;
}

void BlockedObject::SetData(const BaseObjectData* data) {
    OData = data;
    if (OData) image = OData->ObjectImage;
    SetToFront(false);
}

void BlockedObject::SetToFront(bool) {
    sortingOrder = SortingOrder::Blocked;
}
