/*
 * Creates an object that lies under a piece and picks its drawing order, normal or raised to the
 * front; wear and protection come from the base class.
 */
#include "board/objects/UnderlayObject.h"

#include "board/GridCell.h"
#include "board/SortingOrder.h"

std::shared_ptr<UnderlayObject> UnderlayObject::Create(GridCell* parent, const UnderlayObjectData* oData,
                                                       std::function<void(int)> targetCollect) {
    return Make<UnderlayObject>(parent, oData, std::move(targetCollect));
}

void UnderlayObject::SetToFront(bool set) {
    ApplyOrder(set, SortingOrder::Under, SortingOrder::UnderToFront);
}
