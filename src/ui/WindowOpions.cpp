/*
 * Turns a named window position into the centre point of a panel within its parent.
 */
#include "ui/WindowOpions.h"

// An Out position puts the panel flush against the edge from outside: with the parent's left at 0
// and a half width of 230, the centre is at -230 and the panel's right side at 0.
Vec2 PlaceCentre(WindowOpions::Position p, const Rect& parent, Vec2 half, Vec2 custom, Vec2 current) {
    using Position = WindowOpions::Position;
    const float l = parent.x, r = parent.x + parent.w;
    const float t = parent.y, b = parent.y + parent.h;
    const float mx = (l + r) / 2, my = (t + b) / 2;
    switch (p) {
    case Position::LeftMiddleOut:
        return {l - half.x, my};
    case Position::RightMiddleOut:
        return {r + half.x, my};
    case Position::MiddleBottomOut:
        return {mx, b + half.y};
    case Position::MiddleTopOut:
        return {mx, t - half.y};
    case Position::LeftMiddleIn:
        return {l + half.x, my};
    case Position::RightMiddleIn:
        return {r - half.x, my};
    case Position::MiddleBottomIn:
        return {mx, b - half.y};
    case Position::MiddleTopIn:
        return {mx, t + half.y};
    case Position::CustomPosition:
        return custom;
    case Position::AsIs:
        return current;
    case Position::Center:
        return {mx, my};
    }
    // Reached only by a value outside the enum.
    return current;
}
