#pragma once

#include "platform/render/RenderTypes.h"

// The orthographic view of the world. The logical screen (540 x 960, y down) is fitted into the
// window with letterboxing; the world point `position` sits at its centre, y up, and
// `worldHeight` world units span it from bottom to top.
// "Screen" positions are window pixels; "canvas" positions are logical pixels of the UI.
class Camera {
  public:
    Vec2 position;
    float worldHeight = 10;
    Color backgroundColor{0.08f, 0.09f, 0.11f, 1};

    void SetWindowSize(Vec2 pixels);
    [[nodiscard]] Vec2 WindowSize() const { return window; }
    // Where the logical screen lands in the window, in window pixels.
    [[nodiscard]] Rect Viewport() const;
    [[nodiscard]] float LetterboxScale() const;

    [[nodiscard]] Vec2 ScreenToCanvas(Vec2 screen) const;
    [[nodiscard]] Vec2 CanvasToScreen(Vec2 canvas) const;
    [[nodiscard]] Vec2 CanvasToWorld(Vec2 canvas) const;
    [[nodiscard]] Vec2 WorldToCanvas(Vec3 world) const;
    [[nodiscard]] Vec3 ScreenToWorld(Vec2 screen) const;
    [[nodiscard]] Vec2 WorldToScreen(Vec3 world) const;
    // Logical pixels per world unit.
    [[nodiscard]] float PixelsPerUnit() const;

  private:
    Vec2 window{540, 960};
};
