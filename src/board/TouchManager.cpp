/*
 * Holds the state of one drag: source cell, dragged piece, target cell and the action that cancels
 * it. SetDraggable starts or clears the drag, Drag moves the piece, and ResetDrag ends it through
 * the stored action.
 */
#include "board/TouchManager.h"

#include "board/GridCell.h"
#include "board/MatchGrid.h"
#include "board/TouchPad.h"
#include "board/objects/MatchObject.h"
#include "platform/Log.h"

TouchManager::~TouchManager() = default;

void TouchManager::awake() {
    if (!RegisterInstance(this)) Destroy();
}

void TouchManager::onDestroy() {
    Source = Target = nullptr;
    ResetDragEvent = nullptr;
    UnregisterInstance();
}

void TouchManager::SetDraggable(GridCell* source, ResetDragAction resetDrag) {
    Source = source;
    // A source without a match piece leaves this empty, so HasDraggable is false although Source
    // is set.
    Draggable.reset();
    if (source) {
        if (auto* piece = source->Match()) Draggable = piece->weak_from_this();
        startDragPos = source->GetPosition();
    }
    ResetDragEvent = std::move(resetDrag);
}

void TouchManager::ResetDrag(Action continuation) {
    // Taken out of the member before the call, so a nested ResetDrag finds no action and cannot
    // run it twice.
    auto reset = std::move(ResetDragEvent);
    ResetDragEvent = nullptr;
    if (reset) reset(std::move(continuation));
    Source = nullptr;
    Draggable.reset();
    Target = nullptr;
}

void TouchManager::Drag(const TouchPadEventArgs& tpea) {
    if (dlog) Log::Info("drag: " + Name());
    auto piece = LockAlive(Draggable);
    if (!piece) return;
    // Keeps the piece's own z, so dragging does not change its depth.
    dragPos = {tpea.wPos.x, tpea.wPos.y, piece->GetPosition().z};
    if (showDrag) piece->SetPosition(dragPos);
    if ((dragPos - startDragPos).Magnitude() > MatchGrid::MaxDragDistance) ResetDrag(nullptr);
}

void TouchManager::SetTouchActivity(bool activity) {
    if (auto* pad = TouchPad::Instance()) pad->SetTouchActivity(activity);
}

bool TouchManager::IsTouched() {
    auto* pad = TouchPad::Instance();
    return pad && pad->IsTouched();
}
