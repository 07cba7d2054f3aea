/*
 * Sets up an object that lies over a piece, picks its drawing order and tells whether it blocks
 * matches; hits and protection are handled by the base class.
 */
#include "board/objects/OverlayObject.h"

#include "board/GridCell.h"
#include "board/SortingOrder.h"
#include "platform/Log.h"

#include <string>

std::shared_ptr<OverlayObject> OverlayObject::Create(GridCell* parent, const OverlayObjectData* oData,
                                                     std::function<void(int)> targetCollect) {
    return Make<OverlayObject>(parent, oData, std::move(targetCollect));
}

void OverlayObject::SetToFront(bool set) {
    ApplyOrder(set, SortingOrder::Over, SortingOrder::OverToFront);
}

bool OverlayObject::BlockMatch() const {
    return OData && OData->blockMatch;
}

void OverlayObject::SetProtection(int protection) {
    // Logs the value as passed, before the base holds it to its range.
    Log::Info("Protection: " + std::to_string(protection));
    ProtectedObjectOf::SetProtection(protection);
}
