/*
 * Builds the blocking object through the shared Make helper and keeps it at one fixed sorting
 * order, whatever SetToFront is asked for.
 */
#include "board/objects/BlockedObject.h"

#include "board/GridCell.h"
#include "board/SortingOrder.h"

std::shared_ptr<BlockedObject> BlockedObject::Create(GridCell* parent, const BaseObjectData* oData,
                                                     std::function<void(int)> targetCollect) {
    return Make<BlockedObject>(parent, oData, std::move(targetCollect));
}

void BlockedObject::SetToFront(bool) {
    sortingOrder = SortingOrder::Blocked;
}
