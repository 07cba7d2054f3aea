#include "board/objects/DynamicClickBombObject.h"

#include "board/GridCell.h"
#include "board/SortingOrder.h"
#include "platform/Log.h"

std::shared_ptr<DynamicClickBombObject>
DynamicClickBombObject::Create(GridCell* parent, const DynamicClickBombObjectData* oData,
                               std::function<void(int)> targetCollect) {
    if (!parent || !oData) return nullptr;
    auto bomb = Node::Create<DynamicClickBombObject>(parent);
    bomb->size = parent->size;
    if (targetCollect) bomb->TargetCollectEvent.AddListener(std::move(targetCollect));
    bomb->SetData(oData);
    bomb->StartIddle(oData, SortingOrder::DynamicMatchBombIddleAnim);
    return bomb;
}

int DynamicClickBombObject::GetID() const {
    return OData ? OData->ID() : INT_MIN;
}

BombDir DynamicClickBombObject::GetBombDir() const {
    return OData ? OData->bombType : BombObject::GetBombDir();
}

void DynamicClickBombObject::SetData(const DynamicClickBombObjectData* data) {
    OData = data;
    if (OData) image = OData->ObjectImage;
    SetToFront(false);
}

void DynamicClickBombObject::SetToFront(bool set) {
    ApplyOrder(set, SortingOrder::DynamicMatchBomb, SortingOrder::DynamicMatchBombToFront);
}

void DynamicClickBombObject::PlayExplodeAnimation(GridCell* gCell, float delay, Action completeCallBack) {
    if (gCell) Log::Info(gCell->ToString());
    PlayLineAnimation(gCell, delay, OData, 2, std::move(completeCallBack));
}

void DynamicClickBombObject::ExplodeArea(GridCell* gCell, float delay, bool sequenced, bool explodeDrag,
                                         bool showEffect, bool fly, bool hitProtection,
                                         Action completeCallBack) {
    if (gCell) Log::Info(gCell->ToString());
    ExplodeOwnArea(gCell, delay, sequenced, explodeDrag, showEffect, fly, hitProtection,
                   std::move(completeCallBack));
}
