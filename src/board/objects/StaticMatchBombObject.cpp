#include "board/objects/StaticMatchBombObject.h"

#include "board/GridCell.h"
#include "board/SortingOrder.h"

std::shared_ptr<StaticMatchBombObject> StaticMatchBombObject::Create(GridCell* parent,
                                                                     const StaticMatchBombObjectData* oData,
                                                                     std::function<void(int)> targetCollect) {
    if (!parent || !oData) return nullptr;
    auto bomb = Node::Create<StaticMatchBombObject>(parent);
    bomb->size = parent->size;
    if (targetCollect) bomb->TargetCollectEvent.AddListener(std::move(targetCollect));
    bomb->SetData(oData);
    return bomb;
}

int StaticMatchBombObject::GetID() const {
    return OData ? OData->ID() : INT_MIN;
}

BombDir StaticMatchBombObject::GetBombDir() const {
    return OData ? OData->bombType : BombObject::GetBombDir();
}

void StaticMatchBombObject::SetData(const StaticMatchBombObjectData* data) {
    OData = data;
    if (OData) image = OData->ObjectImage;
    SetToFront(false);
}

void StaticMatchBombObject::SetToFront(bool set) {
    ApplyOrder(set, SortingOrder::StaticMatchBomb, SortingOrder::StaticMatchBombToFront);
}
