#pragma once

#include "board/CellsGroup.h"
#include "platform/Event.h"
#include "platform/Sprite.h"

#include <memory>
#include <string_view>

class Booster;
class BoosterObjectData;
class GridCell;
class MatchBoard;
class TweenSeq;

// The behaviour of a booster kind, on the booster's visible object. Grid kinds wait for a tapped
// cell and clear an area around it; instant kinds act when armed.
class BoosterFunc : public Sprite {
  public:
    explicit BoosterFunc(std::string name) : Sprite(std::move(name)) {}

    // The kind a record's behaviourTemplate names; none for an unknown name.
    [[nodiscard]] static std::shared_ptr<BoosterFunc> Create(std::string_view behaviourTemplate);

    virtual void ApplyToGrid(GridCell* hitGridCell, const BoosterObjectData& bData, Action completeCallBack);
    // False: the booster is a grid booster and waits for a cell.
    virtual bool ActivateApply(Booster& b);
    [[nodiscard]] virtual CellsGroup GetArea(GridCell* hitGridCell) const;

    // World units per second of the flight to the hit cell.
    float speed = 20;

    // Waits `time` seconds of game time, then continues, while `guard` (the grid) still exists.
    static void delayAction(const std::weak_ptr<Node>& guard, float time, Action continuation);

  protected:
    // The common frame of the grid kinds: check the hit cell, spend one booster, compute the area,
    // fly to the cell, run the kind's steps, disarm and hand control back. A cell the kind
    // cannot act on (not matchable; for the hammer, without a piece) disarms without spending.
    void RunGridFrame(GridCell* hit, bool needMatchable, bool scaleToCell,
                      const std::function<void(TweenSeq& seq, const CellsGroup& area)>& kindSteps,
                      Action completeCallBack);

    [[nodiscard]] static MatchBoard* MBoard();
};
