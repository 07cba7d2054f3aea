/*
 * Creates the falling item and takes it off the board through a chain of steps. Collect first
 * moves the item out of its cell, then queues the wait, sound, effect, flight and report; each
 * step starts when the one before calls its continuation. The steps hold the item weakly, because
 * the item itself owns the sequence and a strong reference would keep both alive.
 */
#include "board/objects/FallingObject.h"

#include "board/BaseObjectData.h"
#include "board/GridCell.h"
#include "board/MatchGrid.h"
#include "board/SortingOrder.h"
#include "board/objects/Creator.h"
#include "board/objects/ObjectSteps.h"
#include "sequencing/SimpleTween.h"
#include "sequencing/TweenSeq.h"

std::shared_ptr<FallingObject> FallingObject::Create(GridCell* parent, const FallingObjectData* oData,
                                                     bool addCollider, bool,
                                                     std::function<void(int)> targetCollect) {
    auto falling = Make<FallingObject>(parent, oData, std::move(targetCollect));
    // Without a parent or a record there is no item, and oData is not read further down.
    if (!falling) return nullptr;
    if (addCollider) falling->collider = Node::BoxCollider{falling->size, {}};
    Creator::InstantiateAnimTemplate(oData->iddleAnimTemplate, falling.get(), falling->GetPosition(),
                                     SortingOrder::DynamicMatchBombIddleAnim, false, nullptr);
    return falling;
}

void FallingObject::SetToFront(bool set) {
    ApplyOrder(set, SortingOrder::DynamicMatchBomb, SortingOrder::DynamicMatchBombToFront);
}

void FallingObject::Collect(float delay, bool showEffect, bool fly, Action completeCallBack) {
    auto self = std::static_pointer_cast<FallingObject>(shared_from_this());
    auto* cell = dynamic_cast<GridCell*>(Parent());
    // Objects belong to a cell by being its children, so this frees the cell before any delay
    // starts. The cell pointer is kept to find the grid later.
    if (cell) SetParent(cell->Parent(), true);
    std::weak_ptr<FallingObject> weak = self;
    auto seq = std::make_shared<TweenSeq>();
    // Kept on the item so that CancellTweensAndSequences can break the chain.
    collectSequence = seq;

    if (delay > 0) seq->Add(ObjectSteps::Wait(weak, delay));
    seq->Add([weak](Action k) {
        if (auto f = LockAlive(weak); f && f->OData) Creator::PlaySound(f->OData->privateClip);
        k();
    });
    if (showEffect)
        seq->Add([weak](Action k) {
            auto f = LockAlive(weak);
            if (!f) return k();
            // The continuation travels in the effect's callback, so the chain waits for the
            // animation to end. With no template the callback runs at once and the chain goes on.
            Creator::InstantiateAnimTemplate(f->OData ? f->OData->collectAnimTemplate : std::string(),
                                             f.get(), f->GetPosition(), SortingOrder::MainExplode, false,
                                             [weak, k = std::move(k)] {
                                                 if (auto g = LockAlive(weak)) g->SetToFront(true);
                                                 k();
                                             });
        });
    if (fly) {
        seq->Add([weak, cell](Action k) {
            if (auto f = LockAlive(weak)) {
                const Vec3 from = f->GetPosition();
                // The falling item always goes to the main counter, whatever its id.
                const MatchGrid* grid = ObjectSteps::GridOf(cell);
                // Without a grid or a fly target the item flies to where it already is, and the
                // timing stays the same.
                const Vec3 to = grid && grid->FlyTarget ? grid->FlyTarget() : from;
                SimpleTween::Move(f.get(), from, to, 0.4f);
            }
            // Called without waiting for the move, so the 0.15 s wait below runs during the 0.4 s
            // flight.
            k();
        });
        seq->Add(ObjectSteps::Wait(weak, 0.15f));
    }
    seq->Add([weak, fly, completeCallBack = std::move(completeCallBack)](Action k) {
        auto f = LockAlive(weak);
        if (!f) return;
        f->TargetCollectEvent.Raise(f->GetID());
        // Listeners and the caller are told while the item still exists; destroying it comes last,
        // as that breaks this very sequence.
        ObjectSteps::Complete(completeCallBack);
        k();
        if (!fly) return f->Destroy();
        // Counted from 0.15 s into the flight, so the item goes 0.75 s after take-off, 0.35 s
        // after it arrives.
        SimpleTween::Value(f.get(), 0, 1, 0.6f).AddCompleteCallBack([weak] {
            if (auto g = LockAlive(weak)) g->Destroy();
        });
    });
    seq->Start();
}
