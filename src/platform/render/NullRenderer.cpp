/*
 * Records each draw call as an entry with its kind, content, colour, bounds and clip state instead
 * of drawing it. BeginFrame empties the list, so a finished frame stays readable until the next
 * one starts. Text is measured by arithmetic alone, which gives the same result on every machine.
 */
#include "platform/render/NullRenderer.h"

#include <algorithm>
#include <cmath>

namespace {
// The pos function picks the position out of a point, so plain and textured vertices share this
// code. No points give an empty rectangle.
template <typename P> Rect Bounds(std::span<const P> points, Vec2 (*pos)(const P&)) {
    if (points.empty()) return {};
    Vec2 lo = pos(points[0]), hi = lo;
    for (auto& p : points) {
        const Vec2 v = pos(p);
        lo = {std::min(lo.x, v.x), std::min(lo.y, v.y)};
        hi = {std::max(hi.x, v.x), std::max(hi.y, v.y)};
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}
} // namespace

void NullRenderer::BeginFrame(Color) {
    ops.clear();
}

void NullRenderer::FillTriangles(std::span<const Vec2> triangles, Color color) {
    ops.push_back(
        {Op::Kind::Fill, {}, color, Bounds<Vec2>(triangles, [](const Vec2& v) { return v; }), clipped});
}

void NullRenderer::DrawImage(std::string_view image, std::span<const TexVertex> triangles, Vec2, Color tint) {
    ops.push_back({Op::Kind::Image, std::string(image), tint,
                   Bounds<TexVertex>(triangles, [](const TexVertex& v) { return v.position; }), clipped});
}

void NullRenderer::DrawText(std::string_view text, const TextStyle& style, const Rect& box) {
    ops.push_back({Op::Kind::Text, std::string(text), style.color, box, clipped});
}

Vec2 NullRenderer::MeasureText(std::string_view text, const TextStyle& style, float wrapWidth) {
    const float size = static_cast<float>(style.size);
    const float width = static_cast<float>(text.size()) * size * 0.5f;
    if (!style.wrap || wrapWidth <= 0 || width <= wrapWidth) return {width, text.empty() ? 0 : size};
    // Ten ASCII letters at size 24 measure 120 wide; wrapped at 50 they take ceil(2.4) = 3 lines,
    // so 72 high.
    return {wrapWidth, size * std::ceil(width / wrapWidth)};
}
