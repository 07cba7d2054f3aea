#pragma once

#include "platform/Vec.h"

#include <functional>
#include <string>

class Engine;
class GridCell;
class UiElement;

// Plays the board the way a person does: pointer presses, drags and releases injected into the
// engine's input, one step per frame, so they take the same path as a mouse or a finger (input →
// pointer bridge → cells → board). Tests, benchmarks and the bot use it.
class BoardDriver {
  public:
    explicit BoardDriver(Engine& engine, float frameTime = 1.0f / 30);

    // Runs frames of the engine (the game's own loop, with its fixed headless frame time).
    void RunFrames(int count);
    // Runs frames until the condition holds (true) or maxFrames have run (false).
    bool RunUntil(const std::function<bool()>& condition, int maxFrames);

    // Press on one cell, drag in steps onto the other, release: one event per frame.
    void Swipe(const GridCell& from, const GridCell& to, int dragSteps = 3);
    // A drag by a world offset from a cell's centre, then the release.
    void DragBy(const GridCell& from, Vec2 worldOffset, int dragSteps = 3);
    void Tap(const GridCell& cell);
    // Presses a control of the UI (a window's button).
    void Click(const UiElement& control);
    // A drag between two points of the 540 x 960 screen, as a finger scrolls a list.
    void DragCanvas(Vec2 from, Vec2 to, int dragSteps = 4);

    [[nodiscard]] Vec2 ScreenOf(Vec3 world) const;
    [[nodiscard]] Vec2 ScreenOfCanvas(Vec2 canvas) const;

  private:
    void Step(int kind, Vec2 screen);

    Engine& engine;
    float frameTime;
};
