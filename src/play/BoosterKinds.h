#pragma once

#include "board/BaseObjectData.h"
#include "play/BoosterFunc.h"

// The booster kinds. Every grid kind flies its object to the hit cell, plays the record's
// animation on each cell of its area and collects the cells (bombs there explode); collected
// pieces count for the targets, and a booster is never a move.

// The hit cell and every matchable cell within `radius` rings of it.
class BoosterBomb : public BoosterFunc {
  public:
    BoosterBomb() : BoosterFunc("BoosterBomb") {}
    void ApplyToGrid(GridCell* hitGridCell, const BoosterObjectData& bData, Action completeCallBack) override;
    [[nodiscard]] CellsGroup GetArea(GridCell* hitGridCell) const override;
    int radius = 2;
};

// The hit cell and its neighbours, diagonals included, of the same kind.
class BoosterColorBomb : public BoosterFunc {
  public:
    BoosterColorBomb() : BoosterFunc("BoosterColorBomb") { speed = 5; }
    void ApplyToGrid(GridCell* hitGridCell, const BoosterObjectData& bData, Action completeCallBack) override;
    [[nodiscard]] CellsGroup GetArea(GridCell* hitGridCell) const override;
};

// The hit cell and all its matchable neighbours, diagonals included.
class BoosterExplosive : public BoosterFunc {
  public:
    BoosterExplosive() : BoosterFunc("BoosterExplosive") {}
    void ApplyToGrid(GridCell* hitGridCell, const BoosterObjectData& bData, Action completeCallBack) override;
    [[nodiscard]] CellsGroup GetArea(GridCell* hitGridCell) const override;
};

// Strikes the hit cell alone; a piece under a match-blocking overlay stays and the overlay is hit.
class BoosterHammer : public BoosterFunc {
  public:
    BoosterHammer() : BoosterFunc("BoosterHammer") {}
    void ApplyToGrid(GridCell* hitGridCell, const BoosterObjectData& bData, Action completeCallBack) override;
    static constexpr float swingRadius = 6;
};

// Pulls the matchable pieces of the hit cell's row and column onto it and collects them.
class BoosterMagnet : public BoosterFunc {
  public:
    BoosterMagnet() : BoosterFunc("BoosterMagnet") {}
    void ApplyToGrid(GridCell* hitGridCell, const BoosterObjectData& bData, Action completeCallBack) override;
    [[nodiscard]] CellsGroup GetArea(GridCell* hitGridCell) const override;
};

// Collects every matchable piece on the board of the hit piece's kind.
class BoosterWand : public BoosterFunc {
  public:
    BoosterWand() : BoosterFunc("BoosterWand") {}
    void ApplyToGrid(GridCell* hitGridCell, const BoosterObjectData& bData, Action completeCallBack) override;
    [[nodiscard]] CellsGroup GetArea(GridCell* hitGridCell) const override;
};

class BoosterMovePlus5 : public BoosterFunc {
  public:
    BoosterMovePlus5() : BoosterFunc("BoosterMovePlus5") {}
    bool ActivateApply(Booster& b) override;
};

class BoosterShuffle : public BoosterFunc {
  public:
    BoosterShuffle() : BoosterFunc("BoosterShuffle") {}
    bool ActivateApply(Booster& b) override;
};

// 30 more seconds on a timed level; spent without effect on a move level.
class BoosterTimePlus : public BoosterFunc {
  public:
    BoosterTimePlus() : BoosterFunc("BoosterTimePlus") {}
    bool ActivateApply(Booster& b) override;
};
