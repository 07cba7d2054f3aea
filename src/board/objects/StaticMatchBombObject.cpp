/*
 * Creates a bomb bound to its cell, with separate drawing orders for the object and for its idle
 * animation, and hands its explosion to the shared line animation together with the callback.
 */
#include "board/objects/StaticMatchBombObject.h"

#include "board/GridCell.h"
#include "board/SortingOrder.h"

std::shared_ptr<StaticMatchBombObject> StaticMatchBombObject::Create(GridCell* parent,
                                                                     const StaticMatchBombObjectData* oData,
                                                                     std::function<void(int)> targetCollect) {
    return MakeBomb<StaticMatchBombObject>(parent, oData, std::move(targetCollect),
                                           SortingOrder::StaticMatchBombIddleAnim);
}

void StaticMatchBombObject::SetToFront(bool set) {
    ApplyOrder(set, SortingOrder::StaticMatchBomb, SortingOrder::StaticMatchBombToFront);
}

void StaticMatchBombObject::PlayExplodeAnimation(GridCell* gCell, float delay, Action completeCallBack) {
    // The callback is moved on here, so nothing after this call may use it.
    PlayLineAnimation(gCell, delay, OData, 0, std::move(completeCallBack));
}
