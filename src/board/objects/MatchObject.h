#pragma once

#include "board/objects/GridObject.h"
#include "platform/Vec.h"

#include <functional>
#include <memory>

class DynamicMatchBombObject;
class MatchObjectData;

// An ordinary piece. It belongs to a cell by being its child and is the only object that takes
// part in matches; a dynamic match bomb rides on it as its child.
class MatchObject : public GridObject {
  public:
    MatchObject() : GridObject("MatchObject") {}

    // A piece in the cell at the cell's position; none without a cell or a record.
    static std::shared_ptr<MatchObject> Create(GridCell* parent, const MatchObjectData* oData,
                                               bool addCollider, bool isTrigger,
                                               std::function<void(int)> targetCollect, Action scoreCollect);
    // A free-standing piece under `board` at a world position (a spawner's new piece).
    static std::shared_ptr<MatchObject> Create(const MatchObjectData* mData, Vec3 position, Node* board,
                                               bool addCollider, bool isTrigger,
                                               std::function<void(int)> targetCollect, Action scoreCollect);

    [[nodiscard]] int GetID() const override;
    // Same kind, and the kind is a real one (id above 0).
    [[nodiscard]] bool Equals(const MatchObject* other) const;
    void SetData(const MatchObjectData* data);
    void SetToFront(bool set) override;
    void CancellTweensAndSequences() override;
    [[nodiscard]] GridSlot Slot() const override { return GridSlot::Match; }
    [[nodiscard]] DynamicMatchBombObject* DynamicMatchBomb() const;

    // Play behaviour. These versions do the bookkeeping without effects: the piece leaves its
    // cell at once, notifies the score and its target, completes and is destroyed. The play layer
    // overrides them with sounds, effects and flights.
    virtual void Collect(GridCell* cell, float delay, bool showEffect, bool fly, bool hitProtection,
                         bool sideHitProtection, Action completeCallBack);
    virtual void Explode(GridCell* cell, bool explodeDrag, bool showEffect, bool fly, bool hitProtection,
                         bool sideHitProtection, float delay, Action completeCallBack);
    // Moves the piece onto toCell in 0.15 s; the hits on fromCell come first when asked.
    virtual void MoveMatchToBomb(GridCell* fromCell, GridCell* toCell, float delay, bool hitProtection,
                                 Action completeCallBack);
    // Two pulses to 1.2 × the parent's scale; a pulse still running is broken first.
    virtual void Zoom(Action completeCallBack);
    // The kind's idle animation; there is none without an effect layer.
    virtual void PlayIddle() {}
    // Local scale back to the parent's, colour opaque white.
    virtual void ResetTween();
    void SideHitOverlay(GridCell* cell, Action completeCallBack);
    void DirectHitOverlay(GridCell* cell, Action completeCallBack);

    const MatchObjectData* OData = nullptr;
    Event<int> TargetCollectEvent;
    Event<> ScoreCollectEvent;
    bool IsExploidable = false;
    float SwapTime = 0; // game time of the last swap of the piece
    std::shared_ptr<TweenSeq> zoomSequence;
    std::shared_ptr<TweenSeq> explodeSequence;
    GridCell* gCell = nullptr; // the cell it was collected or hit from

  protected:
    // Leaves the cell, keeping the place on screen.
    void DetachFromCell(GridCell* cell);
};
