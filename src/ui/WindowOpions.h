#pragma once

#include "platform/Vec.h"
#include "platform/render/RenderTypes.h"
#include "sequencing/EaseAnim.h"

enum class WinAnimType { AlphaFade = 0, Move = 1, Scale = 2 };

// How a window enters and leaves, and where it is placed. A move entrance comes from
// `inMoveFrom` to the placed spot; a move exit goes to `outMoveTo`; a scale grows from 0 or
// shrinks to 0; a fade only changes the window's alpha (the dimmed layer always fades).
struct WindowOpions {
    // Where a window's panel goes in its parent: just outside an edge (Out), just inside it (In),
    // at a custom point, where it was made, or in the middle.
    enum class Position {
        LeftMiddleOut = 0,
        RightMiddleOut = 1,
        MiddleBottomOut = 2,
        MiddleTopOut = 3,
        LeftMiddleIn = 4,
        RightMiddleIn = 5,
        MiddleBottomIn = 6,
        MiddleTopIn = 7,
        CustomPosition = 8,
        AsIs = 9,
        Center = 10
    };

    WinAnimType inAnim = WinAnimType::Scale;
    WinAnimType outAnim = WinAnimType::AlphaFade;
    Position inMoveFrom = Position::MiddleBottomOut;
    Position outMoveTo = Position::MiddleBottomOut;
    float inTime = 0.25f;
    float outTime = 0.18f;
    EaseAnim inEase = EaseAnim::EaseOutBack;
    EaseAnim outEase = EaseAnim::EaseInCubic;
    Position instantiatePosition = Position::AsIs;
    Vec2 position; // the custom centre
};

// The centre of a panel of half size `half` placed in the parent's rectangle (canvas
// coordinates, y down); AsIs keeps `current`.
[[nodiscard]] Vec2 PlaceCentre(WindowOpions::Position p, const Rect& parent, Vec2 half, Vec2 custom,
                               Vec2 current);
