/*
 * Draws a frame in layers: the camera's background, then the world's sprites, then the canvases on
 * top. Sprites come from a list cached until the node tree's version changes, and are sorted anew
 * each frame. The shape helpers break rectangles, outlines and pictures into triangles for
 * FillTriangles and DrawImage, which the concrete renderer supplies. Clips form a stack, with the
 * top one passed on through SetClip.
 */
#include "platform/render/Renderer.h"

#include "platform/SceneManager.h"
#include "platform/Sprite.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Goes depth first and puts a parent before its children, so the list's order is the tree order
// used to break ties in DrawWorld. Skipping a node skips all below it; canvases are left to
// DrawCanvases.
void CollectSprites(Node& node, std::vector<Sprite*>& out) {
    for (auto& child : node.Children()) {
        if (child->IsDestroyed() || !child->ActiveSelf() || child->Is(NodeKind::Canvas)) continue;
        if (child->Is(NodeKind::Sprite)) out.push_back(static_cast<Sprite*>(child.get()));
        CollectSprites(*child, out);
    }
}
} // namespace

// A radius of 12 at output scale 1 gives 4 segments per corner; tiny corners still get 2 and huge
// ones stop at 24.
int Renderer::CornerSegments(float radius) const {
    // About three output pixels per segment.
    return std::clamp(static_cast<int>(std::ceil(radius * OutputScale() / 3)), 2, 24);
}

float Renderer::OutputScale() const {
    const Vec2 out = OutputSize();
    return std::min(out.x / LogicalWidth, out.y / LogicalHeight);
}

void Renderer::DrawFrame(const Camera& camera) {
    // With recording on, the scene is gathered before any frame is begun. When EndRecording
    // returns false, the function leaves without BeginFrame or EndFrame, so nothing is drawn.
    if (BeginRecording()) {
        DrawScene(camera);
        if (!EndRecording()) return;
        BeginFrame({0, 0, 0, 1});
        DrawRecorded();
        EndFrame();
        return;
    }
    BeginFrame({0, 0, 0, 1});
    DrawScene(camera);
    EndFrame();
}

void Renderer::DrawScene(const Camera& camera) {
    // Clips left from an earlier frame would otherwise cut into this one, the background included.
    clips.clear();
    SetClip(nullptr);
    FillRect({0, 0, LogicalWidth, LogicalHeight}, camera.backgroundColor);
    DrawWorld(camera);
    DrawCanvases();
    SetClip(nullptr);
}

void Renderer::RefreshSprites() {
    // The list holds raw pointers, so it relies on the tree version changing whenever a node is
    // added, removed, or switched on or off. Without that, a stale pointer or a hidden sprite
    // would be drawn.
    if (spritesVersion == Node::TreeVersion()) return;
    sprites.clear();
    auto& scenes = SceneManager::Get();
    if (scenes.Root().ActiveSelf()) CollectSprites(scenes.Root(), sprites);
    // Collected second, so persistent sprites land above scene sprites of the same sortingOrder.
    if (scenes.Persistent().ActiveSelf()) CollectSprites(scenes.Persistent(), sprites);
    spritesVersion = Node::TreeVersion();
}

void Renderer::DrawWorld(const Camera& camera) {
    RefreshSprites();
    // Layers and visibility change without the tree changing: they are read each frame.
    drawOrder.clear();
    for (size_t i = 0; i < sprites.size(); ++i) {
        Sprite* s = sprites[i];
        if (s->visible && !s->image.empty()) drawOrder.push_back({s, s->sortingOrder, static_cast<int>(i)});
    }
    // std::sort may reorder equal elements, so the tree index settles ties and keeps overlapping
    // sprites from flickering. Later in the tree means drawn later and thus on top, matching the
    // frontmost-first order of pointer hits.
    std::sort(drawOrder.begin(), drawOrder.end(), [](const Drawable& a, const Drawable& b) {
        return a.sortingOrder != b.sortingOrder ? a.sortingOrder < b.sortingOrder : a.treeIndex < b.treeIndex;
    });
    Node::BeginDrawing();
    for (const auto& d : drawOrder) {
        const Sprite* s = d.sprite;
        const float hw = s->size.x * 0.5f, hh = s->size.y * 0.5f;
        // World y points up, so +hh is the top edge. The corners run top-left, top-right,
        // bottom-right, bottom-left, the order in which DrawImageQuad assigns texture corners.
        const Vec3 local[4] = {{-hw, hh, 0}, {hw, hh, 0}, {hw, -hh, 0}, {-hw, -hh, 0}};
        Vec2 corners[4];
        for (int i = 0; i < 4; ++i)
            corners[i] = camera.WorldToCanvas(s->TransformPoint(local[i]));
        DrawImageQuad(s->image, corners, s->color);
    }
    Node::EndDrawing();
}

void Renderer::DrawCanvases() {
    for (auto* canvas : Canvas::AllCanvases()) {
        for (auto& item : canvas->Collect()) {
            if (item.frame.alpha <= 0) continue;
            // Each item pushes and pops its own clip, so it cannot affect the next item.
            if (item.clip) PushClip(*item.clip);
            item.element->Draw(*this, item.frame);
            if (item.clip) PopClip();
        }
    }
}

// Lists the outline clockwise from the left end of the top-left arc, always as 4 * (segments + 1)
// points. A zero radius keeps the count by repeating each corner point. FillRect relies on the
// equal share per corner, and StrokeRect on two outlines matching index by index.
void RoundedRectOutline(const Rect& r, float radius, int segments, std::vector<Vec2>& points) {
    segments = std::max(1, segments);
    // Limits the radius to half the shorter side so that neighbouring arcs cannot cross; a
    // negative one becomes a square corner.
    radius = std::clamp(radius, 0.0f, std::min(r.w, r.h) * 0.5f);
    const Vec2 centres[4] = {{r.x + radius, r.y + radius},
                             {r.Right() - radius, r.y + radius},
                             {r.Right() - radius, r.Bottom() - radius},
                             {r.x + radius, r.Bottom() - radius}};
    points.clear();
    constexpr float quarter = std::numbers::pi_v<float> * 0.5f;
    for (int c = 0; c < 4; ++c) {
        // y grows downwards, so increasing angles run clockwise on screen; the top-left corner
        // starts pointing left.
        const float start = quarter * static_cast<float>(c + 2);
        for (int i = 0; i <= segments; ++i) {
            const float a = start + quarter * static_cast<float>(i) / static_cast<float>(segments);
            Vec2 d{std::cos(a), std::sin(a)};
            // The ends of each arc meet the straight edges exactly; off by a rounding error the
            // software rasteriser leaves a hairline gap there.
            if (i == 0 || i == segments) d = {std::round(d.x), std::round(d.y)};
            points.push_back({centres[c].x + d.x * radius, centres[c].y + d.y * radius});
        }
    }
}

void Renderer::FillRect(const Rect& r, Color color, float cornerRadius) {
    if (r.Empty() || color.a <= 0) return;
    if (cornerRadius <= 0) {
        const Vec2 tris[6] = {{r.x, r.y}, {r.Right(), r.y},        {r.Right(), r.Bottom()},
                              {r.x, r.y}, {r.Right(), r.Bottom()}, {r.x, r.Bottom()}};
        FillTriangles(tris, color);
        return;
    }
    // A cross of two rectangles and a fan at each corner: no long thin triangles, which
    // software rasterisers drop.
    const float rad = std::min(cornerRadius, std::min(r.w, r.h) * 0.5f);
    RoundedRectOutline(r, rad, CornerSegments(rad), outline);
    auto& tris = shape;
    // The shape and outline buffers are members, so clearing them keeps their memory for the next
    // call.
    tris.clear();
    const auto add = [&tris](std::initializer_list<Vec2> points) {
        for (const Vec2& p : points)
            tris.push_back(p);
    };
    const auto quad = [&](float l, float t, float rt, float b) {
        // At the largest radius some parts shrink to nothing and are skipped: a 100 x 40 rectangle
        // with radius 20 keeps only the 60 x 40 middle and its four corner fans.
        if (rt <= l || b <= t) return;
        add({{l, t}, {rt, t}, {rt, b}, {l, t}, {rt, b}, {l, b}});
    };
    quad(r.x + rad, r.y, r.Right() - rad, r.Bottom());
    quad(r.x, r.y + rad, r.x + rad, r.Bottom() - rad);
    quad(r.Right() - rad, r.y + rad, r.Right(), r.Bottom() - rad);
    const Vec2 centres[4] = {{r.x + rad, r.y + rad},
                             {r.Right() - rad, r.y + rad},
                             {r.Right() - rad, r.Bottom() - rad},
                             {r.x + rad, r.Bottom() - rad}};
    // Each corner owns segments + 1 points, which make as many triangles as there are segments.
    // Stopping one short keeps a fan from running into the next corner's points.
    const size_t perCorner = outline.size() / 4;
    for (size_t c = 0; c < 4; ++c)
        for (size_t i = 0; i + 1 < perCorner; ++i)
            add({centres[c], outline[c * perCorner + i], outline[c * perCorner + i + 1]});
    FillTriangles(tris, color);
}

void Renderer::StrokeRect(const Rect& r, Color color, float width, float cornerRadius) {
    if (r.Empty() || color.a <= 0 || width <= 0) return;
    // The stroke lies inside the rectangle, so it can be at most half the shorter side: width 30
    // on 100 x 40 becomes 20 and the inner outline closes to a 60 x 0 line.
    width = std::min(width, std::min(r.w, r.h) * 0.5f);
    const int segments = CornerSegments(cornerRadius);
    auto& outer = outline;
    auto& inner = innerOutline;
    RoundedRectOutline(r, cornerRadius, segments, outer);
    // Taking the width off the radius keeps both arcs around the same centres, so the stroke stays
    // evenly thick. Once the stroke is wider than the radius, the inner corners turn square. The
    // segment count is shared so that the points pair up.
    RoundedRectOutline({r.x + width, r.y + width, r.w - 2 * width, r.h - 2 * width}, cornerRadius - width,
                       segments, inner);
    auto& tris = shape;
    tris.clear();
    for (size_t i = 0; i < outer.size(); ++i) {
        // The wrap joins the last point to the first and closes the ring.
        const size_t j = (i + 1) % outer.size();
        for (const Vec2& p : {outer[i], outer[j], inner[j], outer[i], inner[j], inner[i]})
            tris.push_back(p);
    }
    FillTriangles(tris, color);
}

void Renderer::DrawImageRect(std::string_view image, const Rect& r, Color tint) {
    if (r.Empty()) return;
    const Vec2 corners[4] = {{r.x, r.y}, {r.Right(), r.y}, {r.Right(), r.Bottom()}, {r.x, r.Bottom()}};
    DrawImageQuad(image, corners, tint);
}

void Renderer::DrawImageQuad(std::string_view image, const Vec2 (&c)[4], Color tint) {
    if (tint.a <= 0) return;
    const float scale = OutputScale();
    // Measured along the top and left edges, not from a bounding box, so a rotated picture keeps
    // its true size in output pixels.
    const Vec2 pixelSize{(c[1] - c[0]).Magnitude() * scale, (c[3] - c[0]).Magnitude() * scale};
    // A picture thinner than half an output pixel is not drawn.
    if (pixelSize.x < 0.5f || pixelSize.y < 0.5f) return;
    const TexVertex tris[6] = {{c[0], {0, 0}}, {c[1], {1, 0}}, {c[2], {1, 1}},
                               {c[0], {0, 0}}, {c[2], {1, 1}}, {c[3], {0, 1}}};
    DrawImage(image, tris, pixelSize, tint);
}

void Renderer::PushClip(const Rect& r) {
    // Intersecting with the enclosing clip means a nested one can shrink the visible area but
    // never widen it.
    clips.push_back(clips.empty() ? r : clips.back().Intersect(r));
    // The pointer leads into the vector and holds only until the stack next changes, so SetClip is
    // called again after each push and pop.
    SetClip(&clips.back());
}

void Renderer::PopClip() {
    // A pop without a matching push is ignored, as pop_back on an empty vector is undefined.
    if (clips.empty()) return;
    clips.pop_back();
    SetClip(CurrentClip());
}
