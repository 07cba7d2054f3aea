#pragma once

#include "platform/Event.h"

class GridCell;

// The swap of two neighbouring pieces, driven by a drag or by the board playing a possible move.
// Its state is shared: one swap happens at a time.
class SwapHelper {
  public:
    // The drag-driven swap: the tracker's source (while a piece is dragged) with its target.
    static void Swap();
    // Swaps the pieces of a and b when a.CanSwap(b); otherwise cancels the drag.
    static void Swap(GridCell* a, GridCell* b);
    // Moves the pieces of Target and Source back; the continuation comes when Target's move ends.
    static void UndoSwap(Action continuation);

    static inline GridCell* Source = nullptr;
    static inline GridCell* Target = nullptr;
    // Each raised with the target cell.
    static inline Event<GridCell*> SwapBeginEvent;
    static inline Event<GridCell*> SwapEndEvent;
};
