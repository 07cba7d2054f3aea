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
    bomb->StartIddle(oData, SortingOrder::StaticMatchBombIddleAnim);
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

void StaticMatchBombObject::PlayExplodeAnimation(GridCell* gCell, float delay, Action completeCallBack) {
    PlayLineAnimation(gCell, delay, OData, 0, std::move(completeCallBack));
}

void StaticMatchBombObject::ExplodeArea(GridCell* gCell, float delay, bool sequenced, bool explodeDrag,
                                        bool showEffect, bool fly, bool hitProtection,
                                        Action completeCallBack) {
    ExplodeOwnArea(gCell, delay, sequenced, explodeDrag, showEffect, fly, hitProtection,
                   std::move(completeCallBack));
}
