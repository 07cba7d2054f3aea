#pragma once

#include "board/CellArray.h"
#include "platform/Event.h"
#include "platform/Sprite.h"

class GridCell;

// The gust that crosses a bomb's line when it goes off: it grows, sweeps from beyond one end of
// the line to beyond the other, shrinks and is gone. Nothing waits for it.
class Whirlwind : public Sprite {
  public:
    Whirlwind() : Sprite("Whirlwind", WindImage) {}

    // Sends an instance of the board's whirlwind template across the line: created with the
    // first cell's world scale under `board`, 3 pitches beyond the first cell, sent to 3 pitches
    // beyond the last one (turned by -90° along a column). Nothing without a template, a board
    // or a cell. An instance that is not a Whirlwind is placed but does not move.
    static std::shared_ptr<Node> CrossLine(const CellArray<GridCell>& line, bool vertical,
                                           const Template& wind, Node* board);
    // A plain whirlwind, for a board without a template of its own.
    [[nodiscard]] static Template DefaultTemplate();

    // Grows from 0 to its scale in 0.15 s, moves to endPosition at 0.02 s per unit of distance,
    // shrinks to 0 in 0.15 s, destroys itself and calls completeCallBack.
    void Create(Vec3 endPosition, Action completeCallBack);

    void onDestroy() override;

    static constexpr const char* WindImage = "art/board/effects/wind.svg";
};
