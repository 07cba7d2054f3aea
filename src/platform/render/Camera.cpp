/*
 * Converts positions between window pixels, the logical canvas and the world. Each conversion
 * derives its scale anew from the window size, worldHeight and position, so a change to these
 * takes effect at once. The screen and world pair is built by going through the canvas.
 */
#include "platform/render/Camera.h"

#include "platform/render/Renderer.h"

#include <algorithm>

void Camera::SetWindowSize(Vec2 pixels) {
    // A zero or negative size is ignored and the last good one kept, because ScreenToCanvas
    // divides by the scale made from it.
    if (pixels.x > 0 && pixels.y > 0) window = pixels;
}

float Camera::LetterboxScale() const {
    // The smaller ratio lets the whole logical screen fit: a 1080 x 960 window gives min(2, 1) =
    // 1, and Viewport centres it with bars 270 pixels wide at each side.
    return std::min(window.x / Renderer::LogicalWidth, window.y / Renderer::LogicalHeight);
}

Rect Camera::Viewport() const {
    const float s = LetterboxScale();
    const float w = Renderer::LogicalWidth * s, h = Renderer::LogicalHeight * s;
    return {(window.x - w) * 0.5f, (window.y - h) * 0.5f, w, h};
}

Vec2 Camera::ScreenToCanvas(Vec2 screen) const {
    const Rect v = Viewport();
    const float s = LetterboxScale();
    return {(screen.x - v.x) / s, (screen.y - v.y) / s};
}

Vec2 Camera::CanvasToScreen(Vec2 canvas) const {
    const Rect v = Viewport();
    const float s = LetterboxScale();
    return {v.x + canvas.x * s, v.y + canvas.y * s};
}

float Camera::PixelsPerUnit() const {
    return worldHeight > 0 ? Renderer::LogicalHeight / worldHeight : 1;
}

Vec2 Camera::CanvasToWorld(Vec2 canvas) const {
    const float ppu = PixelsPerUnit();
    // The vertical offset is subtracted because canvas y grows down and world y up.
    return {position.x + (canvas.x - Renderer::LogicalWidth * 0.5f) / ppu,
            position.y - (canvas.y - Renderer::LogicalHeight * 0.5f) / ppu};
}

Vec2 Camera::WorldToCanvas(Vec3 world) const {
    const float ppu = PixelsPerUnit();
    return {Renderer::LogicalWidth * 0.5f + (world.x - position.x) * ppu,
            Renderer::LogicalHeight * 0.5f - (world.y - position.y) * ppu};
}

Vec3 Camera::ScreenToWorld(Vec2 screen) const {
    const Vec2 w = CanvasToWorld(ScreenToCanvas(screen));
    return {w.x, w.y, 0};
}

Vec2 Camera::WorldToScreen(Vec3 world) const {
    return CanvasToScreen(WorldToCanvas(world));
}
