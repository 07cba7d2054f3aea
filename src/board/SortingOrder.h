/*
 * Fixes the drawing order of the board as compile-time numbers, from 2 at the back to 24 in front.
 */
#pragma once

// Drawing layers of the board; a higher value draws in front.
struct SortingOrder {
    static constexpr int Base = 2;
    static constexpr int Blocked = 9;
    static constexpr int Under = 10;
    // Equal to MainToFront, so these two values alone do not decide which is in front.
    static constexpr int UnderToFront = 15;
    static constexpr int Main = 11;
    static constexpr int MainToFront = 15;
    static constexpr int MainIddle = 16;
    static constexpr int Over = 14;
    static constexpr int OverToFront = 16;
    static constexpr int StaticMatchBomb = 10;
    static constexpr int StaticMatchBombIddleAnim = 12;
    static constexpr int StaticMatchBombToFront = 16;
    static constexpr int DynamicMatchBomb = 12;
    static constexpr int DynamicMatchBombIddleAnim = 14;
    static constexpr int DynamicMatchBombToFront = 13;
    // The highest value here, in front even of Booster at 18.
    static constexpr int MainExplode = 24;
    static constexpr int Booster = 18;
};
