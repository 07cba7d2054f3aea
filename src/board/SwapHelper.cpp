/*
 * Exchanges the movable objects of two cells and remembers the pair so that the exchange can be
 * reversed. The drag form takes the pair from the TouchManager and passes it to the cell form,
 * which records it; UndoSwap works from that record.
 */
#include "board/SwapHelper.h"

#include "board/GridCell.h"
#include "board/GridCellInput.h"
#include "board/TouchManager.h"
#include "board/objects/MatchObject.h"
#include "platform/Time.h"

void SwapHelper::Swap() {
    auto* tm = TouchManager::Instance();
    GridCell* source = tm && tm->HasDraggable() ? tm->Source : nullptr;
    GridCell* target = tm ? tm->Target : nullptr;
    Swap(source, target);
    if (auto* t = TouchManager::Instance()) {
        // The empty action replaces the stored cancel routine, so a later ResetDrag cannot send
        // the swapped piece back.
        t->SetDraggable(nullptr, nullptr);
        t->SetTarget(nullptr);
    }
}

void SwapHelper::Swap(GridCell* a, GridCell* b) {
    // Recorded before the check, so a refused swap also replaces the previous pair.
    Source = a;
    Target = b;
    if (!a) return;
    if (!CanSwap(*a, b)) {
        if (auto* tm = TouchManager::Instance()) tm->ResetDrag(nullptr);
        return;
    }
    SwapBeginEvent.Raise(b);
    // Match detection puts a bomb on the piece swapped last.
    const float now = Time::time();
    if (auto* p = a->Match()) p->SwapTime = now;
    if (auto* p = b->Match()) p->SwapTime = now;
    // Both objects are read before either is moved, so the second grab does not depend on what the
    // first one changed.
    GridObject* fromA = a->DynamicObject();
    GridObject* fromB = b->DynamicObject();
    if (fromB) a->GrabDynamicObject(fromB, false, nullptr);
    b->GrabDynamicObject(fromA, false, [b] { SwapEndEvent.Raise(b); });
}

void SwapHelper::UndoSwap(Action continuation) {
    // Without a complete pair nothing moves, but the continuation still runs so that the caller
    // can go on.
    if (!Source || !Target) {
        if (continuation) continuation();
        return;
    }
    GridObject* inTarget = Target->DynamicObject();
    GridObject* inSource = Source->DynamicObject();
    Source->GrabDynamicObject(inTarget, false, nullptr);
    Target->GrabDynamicObject(inSource, false, std::move(continuation));
}
