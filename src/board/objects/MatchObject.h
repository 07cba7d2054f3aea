#pragma once

#include "board/objects/GridObjectOf.h"
#include "platform/Vec.h"

#include <functional>
#include <memory>

class DynamicMatchBombObject;

// An ordinary piece. It belongs to a cell by being its child and is the only object that takes
// part in matches; a dynamic match bomb rides on it as its child.
class MatchObject : public GridObjectOf<MatchObjectData> {
  public:
    MatchObject() : GridObjectOf("MatchObject") {}

    // A piece in the cell at the cell's position; none without a cell or a record.
    static std::shared_ptr<MatchObject> Create(GridCell* parent, const MatchObjectData* oData,
                                               bool addCollider, bool isTrigger,
                                               std::function<void(int)> targetCollect, Action scoreCollect);
    // A free-standing piece under `board` at a world position (a spawner's new piece).
    static std::shared_ptr<MatchObject> Create(const MatchObjectData* mData, Vec3 position, Node* board,
                                               bool addCollider, bool isTrigger,
                                               std::function<void(int)> targetCollect, Action scoreCollect);

    // Same kind, and the kind is a real one (id above 0).
    [[nodiscard]] bool Equals(const MatchObject* other) const;
    void SetToFront(bool set) override;
    void CancellTweensAndSequences() override;
    [[nodiscard]] GridSlot Slot() const override { return GridSlot::Match; }
    [[nodiscard]] DynamicMatchBombObject* DynamicMatchBomb() const;

    // Play behaviour. Each completes exactly once, unless the piece is destroyed first.
    //
    // Collect: the piece leaves the cell at once (the cell counts as empty from then on) and, after
    // the delay, plays its sound and collect effect, deals the asked hits, flies to the target
    // counter, raises ScoreCollectEvent and TargetCollectEvent and completes. A flying piece
    // completes 0.15 s into its 0.4 s flight and is destroyed on arrival; any other at once.
    virtual void Collect(GridCell* cell, float delay, bool showEffect, bool fly, bool hitProtection,
                         bool sideHitProtection, Action completeCallBack);
    // Collect for a blast: leaves the cell at once; after the delay, with explodeDrag, the piece is
    // first jolted along the board's explode curve (0.1 s, then 0.15 s).
    virtual void Explode(GridCell* cell, bool explodeDrag, bool showEffect, bool fly, bool hitProtection,
                         bool sideHitProtection, float delay, Action completeCallBack);
    // Moves the piece onto toCell in 0.15 s (ease in circ) after the delay; the hits on fromCell
    // come first when asked. The piece stays fromCell's until it is collected.
    virtual void MoveMatchToBomb(GridCell* fromCell, GridCell* toCell, float delay, bool hitProtection,
                                 Action completeCallBack);
    // Two pulses to 1.2 × the parent's scale; a pulse still running stops where it is.
    virtual void Zoom(Action completeCallBack);
    // The kind's idle animation, once, at the piece.
    virtual void PlayIddle();
    // Local scale back to the parent's, colour opaque white.
    virtual void ResetTween();
    // Side hits on the match-blocking overlays of gCell's neighbours, and direct hits on gCell's
    // own underlay and overlay; both complete at once.
    void SideHitOverlay(GridCell* cell, Action completeCallBack);
    void DirectHitOverlay(GridCell* cell, Action completeCallBack);

    Event<int> TargetCollectEvent;
    Event<> ScoreCollectEvent;
    bool IsExploidable = false;
    float SwapTime = 0; // game time of the last swap of the piece
    std::shared_ptr<TweenSeq> zoomSequence;
    std::shared_ptr<TweenSeq> explodeSequence;
    GridCell* gCell = nullptr; // the cell it was collected or hit from
    int zoomTweenID = 0;       // the pulse step running now

  protected:
    // Leaves the cell, keeping the place on screen.
    void DetachFromCell(GridCell* cell);
};
