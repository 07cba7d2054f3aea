/*
 * Builds the bomb that stands in a cell and runs it through the shared bomb base, adding its own
 * drawing layers, the doubled sound and a log line with the cell's text.
 */
#include "board/objects/DynamicClickBombObject.h"

#include "board/GridCell.h"
#include "board/SortingOrder.h"
#include "platform/Log.h"

std::shared_ptr<DynamicClickBombObject>
DynamicClickBombObject::Create(GridCell* parent, const DynamicClickBombObjectData* oData,
                               std::function<void(int)> targetCollect) {
    return MakeBomb<DynamicClickBombObject>(parent, oData, std::move(targetCollect),
                                            SortingOrder::DynamicMatchBombIddleAnim);
}

void DynamicClickBombObject::SetToFront(bool set) {
    ApplyOrder(set, SortingOrder::DynamicMatchBomb, SortingOrder::DynamicMatchBombToFront);
}

void DynamicClickBombObject::PlayExplodeAnimation(GridCell* gCell, float delay, Action completeCallBack) {
    // A null cell skips only the log line; the call below still goes on to the base with it.
    if (gCell) Log::Info(gCell->ToString());
    PlayLineAnimation(gCell, delay, OData, 2, std::move(completeCallBack));
}

void DynamicClickBombObject::ExplodeArea(GridCell* gCell, float delay, bool sequenced, bool explodeDrag,
                                         bool showEffect, bool fly, bool hitProtection,
                                         Action completeCallBack) {
    if (gCell) Log::Info(gCell->ToString());
    // The qualified name picks the base version. A plain call with these arguments would dispatch
    // back to this override and recurse without end.
    BombObjectOf::ExplodeArea(gCell, delay, sequenced, explodeDrag, showEffect, fly, hitProtection,
                              std::move(completeCallBack));
}
