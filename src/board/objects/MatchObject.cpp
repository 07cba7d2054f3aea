#include "board/objects/MatchObject.h"

#include "board/BaseObjectData.h"
#include "board/GridCell.h"
#include "board/SortingOrder.h"
#include "board/objects/DynamicMatchBombObject.h"
#include "sequencing/SimpleTween.h"
#include "sequencing/TweenSeq.h"

namespace {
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
    if (addCollider) AddCollider(*piece, piece->size, isTrigger);
    Wire(*piece, std::move(targetCollect), std::move(scoreCollect));
    piece->SetData(oData);
    return piece;
}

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
    piece->sortingOrder = SortingOrder::Main;
    return piece;
}

int MatchObject::GetID() const {
    return OData ? OData->ID() : INT_MIN;
}

bool MatchObject::Equals(const MatchObject* other) const {
    if (!other || !OData || !other->OData) return false;
    return GetID() == other->GetID() && GetID() > 0;
}

void MatchObject::SetData(const MatchObjectData* data) {
    OData = data;
    if (OData) image = OData->ObjectImage;
    SetToFront(false);
}

void MatchObject::SetToFront(bool set) {
    ApplyOrder(set, SortingOrder::Main, SortingOrder::MainToFront);
}

void MatchObject::CancellTweensAndSequences() {
    GridObject::CancellTweensAndSequences();
    if (zoomSequence) zoomSequence->Break();
    if (explodeSequence) explodeSequence->Break();
}

DynamicMatchBombObject* MatchObject::DynamicMatchBomb() const {
    for (const auto& c : Children())
        if (auto* b = dynamic_cast<DynamicMatchBombObject*>(c.get()); b && !b->IsDestroyed()) return b;
    return nullptr;
}

void MatchObject::DetachFromCell(GridCell* cell) {
    if (cell && Parent() == cell) SetParent(cell->Parent(), true);
}

void MatchObject::Collect(GridCell* cell, float, bool, bool, bool hitProtection, bool sideHitProtection,
                          Action completeCallBack) {
    gCell = cell;
    auto self = std::static_pointer_cast<MatchObject>(shared_from_this());
    DetachFromCell(cell);
    if (cell && hitProtection) {
        cell->DirectHitUnderlay(nullptr);
        cell->DirectHitOverlay(nullptr);
    }
    if (cell && sideHitProtection) SideHitOverlay(cell, nullptr);
    ScoreCollectEvent.Raise();
    TargetCollectEvent.Raise(GetID());
    if (completeCallBack) completeCallBack();
    Destroy();
}

void MatchObject::Explode(GridCell* cell, bool, bool showEffect, bool fly, bool hitProtection,
                          bool sideHitProtection, float, Action completeCallBack) {
    Collect(cell, 0, showEffect, fly, hitProtection, sideHitProtection, std::move(completeCallBack));
}

void MatchObject::MoveMatchToBomb(GridCell* fromCell, GridCell* toCell, float delay, bool hitProtection,
                                  Action completeCallBack) {
    if (fromCell && hitProtection) {
        fromCell->DirectHitUnderlay(nullptr);
        fromCell->DirectHitOverlay(nullptr);
        SideHitOverlay(fromCell, nullptr);
    }
    if (!toCell) {
        if (completeCallBack) completeCallBack();
        return;
    }
    SimpleTween::Move(this, GetPosition(), toCell->GetPosition(), 0.15f)
        .SetDelay(delay)
        .SetEase(EaseAnim::EaseInCirc)
        .AddCompleteCallBack(std::move(completeCallBack));
}

void MatchObject::Zoom(Action completeCallBack) {
    if (zoomSequence) zoomSequence->Break();
    zoomSequence = std::make_shared<TweenSeq>();
    std::weak_ptr<MatchObject> weak = std::static_pointer_cast<MatchObject>(shared_from_this());
    auto pulse = [weak](float from, float to, float duration) {
        return [weak, from, to, duration](Action callBack) {
            auto piece = LockAlive(weak);
            if (!piece) {
                callBack();
                return;
            }
            SimpleTween::Value(piece.get(), from, to, duration)
                .SetOnUpdate([weak](float v) {
                    if (auto p = LockAlive(weak)) p->SetLocalScale(v);
                })
                .AddCompleteCallBack(std::move(callBack));
        };
    };
    zoomSequence->Add(pulse(1, 1.2f, 0.07f));
    zoomSequence->Add(pulse(1.2f, 1, 0.09f));
    zoomSequence->Add(pulse(1, 1.2f, 0.07f));
    zoomSequence->Add(pulse(1.2f, 1, 0.09f));
    zoomSequence->Add([completeCallBack](Action callBack) {
        if (completeCallBack) completeCallBack();
        callBack();
    });
    zoomSequence->Start();
}

void MatchObject::ResetTween() {
    SetLocalScale(1);
    color = Color{};
}

void MatchObject::SideHitOverlay(GridCell* cell, Action completeCallBack) {
    if (cell)
        for (GridCell* n : cell->Neighbors.Cells)
            n->SideHitOverlay(nullptr);
    if (completeCallBack) completeCallBack();
}

void MatchObject::DirectHitOverlay(GridCell* cell, Action completeCallBack) {
    if (cell) {
        cell->DirectHitUnderlay(nullptr);
        cell->DirectHitOverlay(nullptr);
    }
    if (completeCallBack) completeCallBack();
}
