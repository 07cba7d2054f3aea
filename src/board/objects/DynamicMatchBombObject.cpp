/*
 * Builds the bomb that rides on a piece, takes its picture from that piece's record and leaves the
 * explosion to the shared bomb base, adding a log line with the cell's text.
 */
#include "board/objects/DynamicMatchBombObject.h"

#include "board/GridCell.h"
#include "board/SortingOrder.h"
#include "board/objects/MatchObject.h"
#include "platform/Log.h"

std::shared_ptr<DynamicMatchBombObject>
DynamicMatchBombObject::Create(MatchObject* piece, const DynamicMatchBombObjectData* oData,
                               std::function<void(int)> targetCollect) {
    return MakeBomb<DynamicMatchBombObject>(piece, oData, std::move(targetCollect),
                                            SortingOrder::DynamicMatchBombIddleAnim);
}

// The picture is the carrying piece kind's gift sprite for the direction.
void DynamicMatchBombObject::SetData(const DynamicMatchBombObjectData* data) {
    // The record is stored before the parent is looked at, so it is set even when no picture can
    // be chosen.
    OData = data;
    // The picture depends on the parent, so the bomb must already be a child of its piece, and the
    // piece must have its own record, when this runs. If either is missing, or data is null, the
    // image stays as it was.
    const auto* piece = dynamic_cast<const MatchObject*>(Parent());
    if (OData && piece && piece->OData) {
        switch (OData->bombType) {
        case BombDir::Vertical:
            image = piece->OData->VerticalGift;
            break;
        case BombDir::Horizontal:
            image = piece->OData->HorizontalGift;
            break;
        case BombDir::Radial:
            image = piece->OData->CrossGift;
            break;
        }
    }
    // Puts the bomb back on its normal layer, even if it was in front before.
    SetToFront(false);
}

void DynamicMatchBombObject::SetToFront(bool set) {
    ApplyOrder(set, SortingOrder::DynamicMatchBomb, SortingOrder::DynamicMatchBombToFront);
}

void DynamicMatchBombObject::PlayExplodeAnimation(GridCell* gCell, float delay, Action completeCallBack) {
    PlayLineAnimation(gCell, delay, OData, 1, std::move(completeCallBack));
}

void DynamicMatchBombObject::ExplodeArea(GridCell* gCell, float delay, bool sequenced, bool explodeDrag,
                                         bool showEffect, bool fly, bool hitProtection,
                                         Action completeCallBack) {
    if (gCell) Log::Info(gCell->ToString());
    BombObjectOf::ExplodeArea(gCell, delay, sequenced, explodeDrag, showEffect, fly, hitProtection,
                              std::move(completeCallBack));
}
