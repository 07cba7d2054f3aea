#pragma once

#include "platform/render/RenderTypes.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

class Camera;
class Node;
class Sprite;

// Draws a frame: the world sprites through the camera, then the UI canvases. Backends supply a
// few primitives in logical pixels (540 x 960, origin top-left); the shapes, the traversal of
// the scene and the clipping stack are shared by all of them.
class Renderer {
  public:
    static constexpr float LogicalWidth = 540;
    static constexpr float LogicalHeight = 960;

    virtual ~Renderer() = default;

    // The whole frame: world sprites of every scene root ordered by sortingOrder (tree order on
    // ties), then every canvas ordered by its sortingOrder.
    void DrawFrame(const Camera& camera);

    // Pixels of the drawing surface (the window or the offscreen picture).
    [[nodiscard]] virtual Vec2 OutputSize() const = 0;
    // Output pixels per logical pixel (the letterbox scale).
    [[nodiscard]] float OutputScale() const;

    virtual void BeginFrame(Color clear) = 0;
    virtual void EndFrame() = 0;
    // A backend that keeps the last picture walks the frame once without drawing, to learn what
    // changed, when BeginRecording says so; EndRecording false means nothing did, and the frame
    // is neither drawn nor presented. Otherwise DrawRecorded draws the primitives it recorded.
    virtual bool BeginRecording() { return false; }
    virtual bool EndRecording() { return true; }
    virtual void DrawRecorded() {}

    // Primitives, in logical pixels; triangle lists (three entries per triangle).
    virtual void FillTriangles(std::span<const Vec2> triangles, Color color) = 0;
    // `image` is a path below assets/. `pixelSize` is the on-screen size of the whole picture in
    // output pixels, so vector art is rasterised sharp. A missing picture draws magenta.
    virtual void DrawImage(std::string_view image, std::span<const TexVertex> triangles, Vec2 pixelSize,
                           Color tint) = 0;
    virtual void DrawText(std::string_view text, const TextStyle& style, const Rect& box) = 0;
    // Size in logical pixels; with style.wrap, lines break at `wrapWidth`.
    [[nodiscard]] virtual Vec2 MeasureText(std::string_view text, const TextStyle& style,
                                           float wrapWidth) = 0;

    // Shapes built on the primitives.
    void FillRect(const Rect& r, Color color, float cornerRadius = 0);
    // A frame of `width` inside the rectangle's edge.
    void StrokeRect(const Rect& r, Color color, float width, float cornerRadius = 0);
    void DrawImageRect(std::string_view image, const Rect& r, Color tint);
    // Draws the world quad of a sprite whose corners are given in logical pixels
    // (top-left, top-right, bottom-right, bottom-left of the picture).
    void DrawImageQuad(std::string_view image, const Vec2 (&corners)[4], Color tint);

    // Clipping: everything drawn until the matching PopClip stays inside the intersection of
    // the pushed rectangles.
    void PushClip(const Rect& r);
    void PopClip();
    [[nodiscard]] const Rect* CurrentClip() const { return clips.empty() ? nullptr : &clips.back(); }

    // Writes the last finished frame as PNG; only surfaces that can be read back support it.
    [[nodiscard]] virtual bool SavePng(const std::filesystem::path& /*path*/) { return false; }

  protected:
    // Applies the clip (null: none) to the backend.
    virtual void SetClip(const Rect* clip) = 0;

  private:
    struct Drawable {
        Sprite* sprite = nullptr;
        int sortingOrder = 0;
        int treeIndex = 0;
    };
    [[nodiscard]] int CornerSegments(float radius) const;
    void DrawScene(const Camera& camera);
    void DrawWorld(const Camera& camera);
    void DrawCanvases();
    // The sprites of the active scene trees, in tree order, found again only when the tree changed.
    void RefreshSprites();

    std::vector<Rect> clips;
    std::vector<Sprite*> sprites;
    std::uint64_t spritesVersion = 0;
    // Kept between frames so that drawing a frame allocates nothing once it ran.
    std::vector<Drawable> drawOrder;
    std::vector<Vec2> outline;
    std::vector<Vec2> innerOutline;
    std::vector<Vec2> shape;
};

// Outline of a rectangle with rounded corners, clockwise from the top-left corner, with the same
// number of points (segments + 1 per corner) for every radius, so two outlines join into a ring.
// Replaces what `points` held.
void RoundedRectOutline(const Rect& r, float radius, int segments, std::vector<Vec2>& points);
