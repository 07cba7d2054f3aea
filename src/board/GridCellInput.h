#pragma once

#include "board/TouchPad.h"

class GridCell;

// Whether the two cells may trade pieces: other exists, both hold a piece without an overlay,
// and other is an orthogonal neighbour.
[[nodiscard]] bool CanSwap(const GridCell& cell, const GridCell* other);

// The pointer messages of one cell: a press starts a drag of its piece, a drag beyond 15 % of a
// cell pitch (or onto another cell) chooses the cell to swap with, and the cell's notifications
// tell the board. In edit mode only the press is reported.
class GridCellInput : public ICustomMessageTarget {
  public:
    explicit GridCellInput(GridCell& cell) : cell(&cell) {}

    void PointerDown(const TouchPadEventArgs& tpea) override;
    void DragBegin(const TouchPadEventArgs& tpea) override;
    void DragEnter(const TouchPadEventArgs& tpea) override;
    void DragExit(const TouchPadEventArgs& tpea) override;
    void DragDrop(const TouchPadEventArgs& tpea) override;
    void PointerUp(const TouchPadEventArgs& tpea) override;
    void Drag(const TouchPadEventArgs& tpea) override;
    [[nodiscard]] Node* GetGameObject() override;
    [[nodiscard]] bool IsDraggable() const override;

    // The message a dragged source sends to the neighbour it points at.
    static void DragEnterMessage(GridCell& target);
    // Puts the cell's piece back on the cell and calls the continuation; nothing when the cell
    // holds no piece any more.
    static void CancelDrag(GridCell& cell, Action continuation);

    [[nodiscard]] GridCell& Cell() const { return *cell; }

  private:
    [[nodiscard]] bool PlayMode() const;
    [[nodiscard]] bool CanBeTarget() const;

    GridCell* cell;
};
