/*
 * Creates the match pieces, compares their kinds and runs their animations: collect, explode, the
 * move to a bomb and the zoom. Collect and Explode take the piece out of its cell at once and then
 * work through a sequence of steps, each passing control on by calling its continuation. Explode
 * ends by running Collect, so scoring, target counting and destruction happen in one place. The
 * sequences are stored on the piece, which lets cancelling break them, and their steps hold the
 * piece weakly so that the two do not keep each other alive.
 */
#include "board/objects/MatchObject.h"

#include "board/BaseObjectData.h"
#include "board/GridCell.h"
#include "board/MatchGrid.h"
#include "board/SortingOrder.h"
#include "board/objects/Creator.h"
#include "board/objects/DynamicMatchBombObject.h"
#include "board/objects/ObjectSteps.h"
#include "sequencing/SimpleTween.h"
#include "sequencing/TweenSeq.h"

namespace {
// Empty functions are not added, so raising the events never calls an empty listener.
void Wire(MatchObject& piece, std::function<void(int)> targetCollect, Action scoreCollect) {
    if (targetCollect) piece.TargetCollectEvent.AddListener(std::move(targetCollect));
    if (scoreCollect) piece.ScoreCollectEvent.AddListener(std::move(scoreCollect));
}

void AddCollider(Node& node, Vec2 size, bool) {
    node.collider = Node::BoxCollider{size, {}};
}
} // namespace

std::shared_ptr<MatchObject> MatchObject::Create(GridCell* parent, const MatchObjectData* oData,
                                                 bool addCollider, bool isTrigger,
                                                 std::function<void(int)> targetCollect,
                                                 Action scoreCollect) {
    if (!parent || !oData) return nullptr;
    auto piece = Node::Create<MatchObject>(parent);
    piece->size = parent->size;
    // The collider takes the size as it is now, so the size must be set first.
    if (addCollider) AddCollider(*piece, piece->size, isTrigger);
    Wire(*piece, std::move(targetCollect), std::move(scoreCollect));
    piece->SetData(oData);
    return piece;
}

// Makes a piece that stands in no cell: it is a child of the board at a world position and does
// not take its size from a cell.
std::shared_ptr<MatchObject> MatchObject::Create(const MatchObjectData* mData, Vec3 position, Node* board,
                                                 bool addCollider, bool isTrigger,
                                                 std::function<void(int)> targetCollect,
                                                 Action scoreCollect) {
    if (!mData) return nullptr;
    auto piece = Node::Create<MatchObject>(board);
    piece->SetPosition(position);
    if (addCollider) AddCollider(*piece, piece->size, isTrigger);
    Wire(*piece, std::move(targetCollect), std::move(scoreCollect));
    piece->SetData(mData);
    // Comes after SetData, so the piece ends on the main layer whatever SetData chose.
    piece->sortingOrder = SortingOrder::Main;
    return piece;
}

bool MatchObject::Equals(const MatchObject* other) const {
    if (!other || !OData || !other->OData) return false;
    // Only positive ids match: two pieces of kind 3 are equal, two of kind 0 are not. A piece
    // without a record equals nothing, not even itself.
    return GetID() == other->GetID() && GetID() > 0;
}

void MatchObject::SetToFront(bool set) {
    ApplyOrder(set, SortingOrder::Main, SortingOrder::MainToFront);
}

void MatchObject::CancellTweensAndSequences() {
    // The base part breaks the collect and hit sequences and stops the tweens. As onDestroy calls
    // this method, a destroyed piece also drops its zoom and explode sequences.
    GridObject::CancellTweensAndSequences();
    if (zoomSequence) zoomSequence->Break();
    if (explodeSequence) explodeSequence->Break();
}

DynamicMatchBombObject* MatchObject::DynamicMatchBomb() const {
    for (const auto& c : Children()) {
        auto* g = GridObject::From(c.get());
        // A destroyed bomb may still be among the children, so it is passed over. The slot tells
        // the type, which makes the static_cast below valid.
        if (g && g->Slot() == GridSlot::DynamicMatchBomb && !g->IsDestroyed())
            return static_cast<DynamicMatchBombObject*>(g);
    }
    return nullptr;
}

void MatchObject::DetachFromCell(GridCell* cell) {
    // Acts only while the piece is still a child of this very cell. Explode detaches the piece and
    // then calls Collect, whose own call here therefore changes nothing.
    if (cell && Parent() == cell) SetParent(cell->Parent(), true);
}

// Runs the steps in a fixed order: wait, sound, effect, hits on the neighbouring obstacles,
// flight, report. The cell is free from the start, while completeCallBack waits for the report
// step. If the piece is gone by then, nothing is reported.
void MatchObject::Collect(GridCell* cell, float delay, bool showEffect, bool fly, bool hitProtection,
                          bool sideHitProtection, Action completeCallBack) {
    gCell = cell;
    auto self = std::static_pointer_cast<MatchObject>(shared_from_this());
    DetachFromCell(cell);
    std::weak_ptr<MatchObject> weak = self;
    auto seq = std::make_shared<TweenSeq>();
    collectSequence = seq;

    if (delay > 0) seq->Add(ObjectSteps::Wait(weak, delay));
    seq->Add([weak](Action k) {
        if (auto p = LockAlive(weak); p && p->OData) Creator::PlaySound(p->OData->privateClip);
        k();
    });
    if (showEffect)
        seq->Add([weak, fly](Action k) {
            auto p = LockAlive(weak);
            // Without the piece there is no effect to wait for, so the chain moves on at once.
            if (!p) return k();
            // A piece that does not fly disappears as its effect starts; a flying one stays
            // visible for the trip.
            if (!fly) p->visible = false;
            Creator::InstantiateAnimTemplate(p->OData ? p->OData->collectAnimTemplate : std::string(),
                                             p.get(), p->GetPosition(), SortingOrder::MainExplode, false,
                                             [weak, fly, k = std::move(k)] {
                                                 if (auto q = LockAlive(weak); q && fly) q->SetToFront(true);
                                                 // The step ends only here, when the effect has
                                                 // played, or at once when there is no template. The
                                                 // hits below therefore come after the effect.
                                                 k();
                                             });
        });
    seq->Add([weak, cell, hitProtection, sideHitProtection](Action k) {
        auto p = LockAlive(weak);
        // The cell is hit only if the piece still exists. Null callbacks mean that the chain does
        // not wait for the obstacles' own animations.
        if (p && cell && hitProtection) {
            cell->DirectHitUnderlay(nullptr);
            cell->DirectHitOverlay(nullptr);
        }
        if (p && cell && sideHitProtection) p->SideHitOverlay(cell, nullptr);
        k();
    });
    if (fly) {
        seq->Add([weak, cell](Action k) {
            if (auto p = LockAlive(weak)) {
                const Vec3 from = p->GetPosition();
                // The current position is also passed as the last argument to the target lookup.
                // The move takes 0.4 s, but the step continues at once.
                SimpleTween::Move(p.get(), from, ObjectSteps::FlyTargetFor(cell, p->GetID(), from), 0.4f)
                    .SetEase(EaseAnim::EaseInOutSine);
            }
            k();
        });
        // Score and target are thus counted 0.15 s into the flight, not on arrival.
        seq->Add(ObjectSteps::Wait(weak, 0.15f));
    }
    seq->Add([weak, fly, completeCallBack = std::move(completeCallBack)](Action k) {
        auto p = LockAlive(weak);
        if (!p) return;
        p->ScoreCollectEvent.Raise();
        p->TargetCollectEvent.Raise(p->GetID());
        // Must come before Destroy. When Explode started this collect, the callback is the
        // continuation of the explode sequence, and destroying the piece breaks that sequence
        // before its own completion could run.
        ObjectSteps::Complete(completeCallBack);
        k();
        if (!fly) return p->Destroy();
        // The flight started 0.15 s ago: the piece goes on arrival.
        SimpleTween::Value(p.get(), 0, 1, 0.4f).AddCompleteCallBack([weak] {
            if (auto q = LockAlive(weak)) q->Destroy();
        });
    });
    seq->Start();
}

// Optionally shakes the piece, then hands it to Collect and completes when that does. The delay is
// spent here, so Collect is given 0.
void MatchObject::Explode(GridCell* cell, bool explodeDrag, bool showEffect, bool fly, bool hitProtection,
                          bool sideHitProtection, float delay, Action completeCallBack) {
    gCell = cell;
    auto self = std::static_pointer_cast<MatchObject>(shared_from_this());
    DetachFromCell(cell);
    std::weak_ptr<MatchObject> weak = self;
    auto seq = std::make_shared<TweenSeq>();
    explodeSequence = seq;

    if (delay > 0) seq->Add(ObjectSteps::Wait(weak, delay));
    if (explodeDrag)
        seq->Add([weak, cell](Action k) {
            auto p = LockAlive(weak);
            if (!p) return;
            const MatchGrid* grid = ObjectSteps::GridOf(cell);
            // The curve is copied and captured by value, so the updates do not have to reach back
            // to the grid.
            std::function<float(float)> curve = grid ? grid->explodeCurve : nullptr;
            const Vec3 start = p->GetPosition();
            // Starts after 0.1 s and runs for 0.15 s, so the drag puts the collect off by 0.25 s.
            SimpleTween::Value(p.get(), 0, 1, 0.15f)
                .SetDelay(0.1f)
                .SetOnUpdate([weak, start, curve](float v) {
                    // The curve's value is an offset from the start, used for both x and y: 0.2
                    // puts the piece 0.2 right and 0.2 up. Without a curve the offset is 0 and the
                    // piece just waits.
                    const float c = curve ? curve(v) : 0;
                    if (auto q = LockAlive(weak)) q->SetPosition(start + Vec3{c, c, 0});
                })
                .AddCompleteCallBack(std::move(k));
        });
    seq->Add([weak, cell, showEffect, fly, hitProtection, sideHitProtection](Action k) {
        // Passing the continuation as the callback makes this sequence wait for the collect, which
        // runs as a separate one in collectSequence. If the piece is gone the continuation is not
        // called and the chain stops here.
        if (auto p = LockAlive(weak))
            p->Collect(cell, 0, showEffect, fly, hitProtection, sideHitProtection, k);
    });
    seq->Add([completeCallBack = std::move(completeCallBack)](Action k) {
        ObjectSteps::Complete(completeCallBack);
        k();
    });
    seq->Start();
}

void MatchObject::MoveMatchToBomb(GridCell* fromCell, GridCell* toCell, float delay, bool hitProtection,
                                  Action completeCallBack) {
    // The hits land at once; the delay holds back only the move. The piece stays a child of its
    // cell, unlike in Collect.
    if (fromCell && hitProtection) {
        fromCell->DirectHitUnderlay(nullptr);
        fromCell->DirectHitOverlay(nullptr);
        SideHitOverlay(fromCell, nullptr);
    }
    // With no target there is no move, but the hits above have been made and the caller is still
    // told.
    if (!toCell) return ObjectSteps::Complete(completeCallBack);
    SimpleTween::Move(this, GetPosition(), toCell->GetPosition(), 0.15f)
        .SetDelay(delay)
        .SetEase(EaseAnim::EaseInCirc)
        .AddCompleteCallBack(std::move(completeCallBack));
}

// Pulses the piece twice between scale 1 and 1.2, taking 0.07 s up and 0.09 s down, 0.32 s in all.
// A new call first stops the pulse in progress, so that two tweens do not fight over the scale.
void MatchObject::Zoom(Action completeCallBack) {
    if (zoomSequence) zoomSequence->Break();
    // Breaking the sequence leaves its running pulse going: that one stops here, where it is.
    if (zoomTweenID) SimpleTween::Cancel(zoomTweenID, false);
    zoomTweenID = 0;
    auto seq = std::make_shared<TweenSeq>();
    zoomSequence = seq;
    std::weak_ptr<MatchObject> weak = std::static_pointer_cast<MatchObject>(shared_from_this());
    // Builds one step of the sequence: a tween from one scale to another that calls the
    // continuation when it ends, so the pulses run one after another.
    auto pulse = [weak](float from, float to, float duration) {
        return [weak, from, to, duration](Action k) {
            auto piece = LockAlive(weak);
            if (!piece) return;
            // The ID is kept so that the next Zoom can cancel this one tween and leave the piece's
            // other tweens, such as a move, running.
            piece->zoomTweenID = SimpleTween::Value(piece.get(), from, to, duration)
                                     .SetOnUpdate([weak](float v) {
                                         if (auto p = LockAlive(weak)) p->SetLocalScale(v);
                                     })
                                     .AddCompleteCallBack(std::move(k))
                                     .ID;
        };
    };
    seq->Add(pulse(1, 1.2f, 0.07f));
    seq->Add(pulse(1.2f, 1, 0.09f));
    seq->Add(pulse(1, 1.2f, 0.07f));
    seq->Add(pulse(1.2f, 1, 0.09f));
    seq->Add([weak, completeCallBack = std::move(completeCallBack)](Action k) {
        // Cleared once the last pulse is over, so a later Zoom does not try to cancel a finished
        // tween. It comes before the callback, which may start a new zoom.
        if (auto p = LockAlive(weak)) p->zoomTweenID = 0;
        ObjectSteps::Complete(completeCallBack);
        k();
    });
    seq->Start();
}

void MatchObject::PlayIddle() {
    if (!OData) return;
    // The destroy flag is set, so a one-shot idle effect is removed when it ends and repeated
    // calls leave no finished instances behind.
    Creator::InstantiateAnimTemplate(OData->iddleAnimTemplate, this, GetPosition(), SortingOrder::MainIddle,
                                     true, nullptr);
}

void MatchObject::ResetTween() {
    // Restores scale and colour but stops nothing: a zoom still running would set the scale again
    // on its next update.
    SetLocalScale(1);
    color = Color{};
}

void MatchObject::SideHitOverlay(GridCell* cell, Action completeCallBack) {
    // Hits the overlays of the neighbours, not that of the cell itself. The callback runs right
    // after the hits are started.
    if (cell)
        for (GridCell* n : cell->Neighbors.Cells)
            n->SideHitOverlay(nullptr);
    if (completeCallBack) completeCallBack();
}

void MatchObject::DirectHitOverlay(GridCell* cell, Action completeCallBack) {
    if (cell) {
        // Hits both layers of the cell, the underlay first, in the same order as Collect and
        // MoveMatchToBomb. A null cell skips the hits but still completes.
        cell->DirectHitUnderlay(nullptr);
        cell->DirectHitOverlay(nullptr);
    }
    if (completeCallBack) completeCallBack();
}
