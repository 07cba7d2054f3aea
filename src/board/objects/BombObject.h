#pragma once

#include "board/BaseObjectData.h"
#include "board/CellsGroup.h"
#include "board/objects/GridObject.h"

#include <memory>
#include <vector>

// The common base of the three bomb kinds. A bomb is set off by its cell (GridCell::ExplodeBomb):
// it plays its explode animation, then explodes its area, the cells of its line that hold a
// movable object. A bomb in that area goes off in turn, and the first one completes only after
// the whole area of every bomb it set off.
class BombObject : public GridObject {
  public:
    explicit BombObject(std::string name) : GridObject(std::move(name)) {}

    // Base: completes at once.
    virtual void PlayExplodeAnimation(GridCell* gCell, float delay, Action completeCallBack);
    // The cells an explosion at gCell reaches; none for the base.
    [[nodiscard]] virtual CellsGroup GetExplodeArea(GridCell* gCell) const;
    // The concrete bombs destroy themselves, then explode their area at gCell (see the area form
    // below). Base: completes at once.
    virtual void ExplodeArea(GridCell* gCell, float delay, bool sequenced, bool explodeDrag, bool showEffect,
                             bool fly, bool hitProtection, Action completeCallBack);
    [[nodiscard]] virtual BombDir GetBombDir() const { return BombDir::Horizontal; }

    // What an explosion does to one cell: sets off its bomb (with the animation, the whirlwind and
    // the jolt, sequenced), explodes its matchable piece, leaves a piece under a match-blocking
    // overlay where it is, and completes at once for anything else.
    static void ExplodeCell(GridCell* gCell, float delay, bool explodeDrag, bool showEffect, bool fly,
                            bool hitProtection, Action completeCallBack);
    // Explodes a list of cells after an optional delay, all started together; when sequenced the
    // cell k (from 0) waits 0.05 × (k + 1) s. Completes when every cell has, at once for none.
    static void ExplodeArea(const std::vector<GridCell*>& area, float delay, bool sequenced, bool explodeDrag,
                            bool showEffect, bool fly, bool hitProtection, Action completeCallBack);

    void CancellTweensAndSequences() override;

    Event<int> TargetCollectEvent;
    std::shared_ptr<TweenSeq> explodeSequence;

  protected:
    // The area of the bomb's direction, in line order: the column's cells holding a movable
    // object (vertical), the row's (horizontal), or the column's then the row's others (radial).
    [[nodiscard]] CellsGroup DirectionArea(GridCell* gCell) const;
    // The shared explode animation of the concrete kinds: after the delay the sound (`sounds`
    // times at once), the record's explode animation stretched along the line(s), then
    // TargetCollectEvent and the completion.
    void PlayLineAnimation(GridCell* gCell, float delay, const BombObjectData* data, int sounds,
                           Action completeCallBack);
    // Destroys the bomb, takes its area at gCell and explodes it.
    void ExplodeOwnArea(GridCell* gCell, float delay, bool sequenced, bool explodeDrag, bool showEffect,
                        bool fly, bool hitProtection, Action completeCallBack);
    // The record's idle animation under the bomb, for as long as the bomb lives.
    void StartIddle(const BombObjectData* data, int sortingOrder);
};
