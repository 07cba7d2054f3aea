/*
 * Draws a picture whole or cut down to its filled part. Positions and texture coordinates come
 * from the same unit-square points, so a partial fill uncovers the picture in place instead of
 * squeezing it. Draw sends a full picture down the plain rectangle path and otherwise gets its
 * triangles from FillGeometry.
 */
#include "platform/ui/Image.h"

#include "platform/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
TexVertex At(const Rect& r, Vec2 uv) {
    return {{r.x + uv.x * r.w, r.y + uv.y * r.h}, uv};
}

void Quad(FillTriangles& out, const Rect& r, Vec2 uv0, Vec2 uv1) {
    const TexVertex a = At(r, uv0), b = At(r, {uv1.x, uv0.y}), c = At(r, uv1), d = At(r, {uv0.x, uv1.y});
    for (const TexVertex& v : {a, b, c, a, c, d})
        out.Add(v);
}

// The point of the unit square's edge seen from its centre at `angle` (radians, y down).
Vec2 EdgePoint(float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    // Stretches the direction until its longer component is 0.5, which lands on the square's edge:
    // at 45 degrees t is about 0.707 and the point is (1, 1).
    const float t = 0.5f / std::max(std::abs(c), std::abs(s));
    return {0.5f + c * t, 0.5f + s * t};
}
} // namespace

Image::Image(std::string name, Rect rect, std::string img)
    : UiElement(std::move(name), rect), image(std::move(img)) {}

FillTriangles FillGeometry(const Rect& r, FillMethod method, float amount) {
    FillTriangles out;
    amount = std::clamp(amount, 0.0f, 1.0f);
    if (amount <= 0 || r.Empty()) return out;
    switch (method) {
    case FillMethod::Horizontal:
        Quad(out, r, {0, 0}, {amount, 1});
        break;
    case FillMethod::Vertical:
        // With y down, an amount of 0.25 covers 0.75 to 1, the bottom quarter.
        Quad(out, r, {0, 1 - amount}, {1, 1});
        break;
    case FillMethod::Radial: {
        constexpr float pi = std::numbers::pi_v<float>;
        const float start = -pi / 2, end = start + amount * 2 * pi;
        // Corners must be points of the outline, or the edges between samples cut them off.
        std::array<float, 6> angles{start};
        size_t n = 1;
        // Strict comparisons keep out empty triangles. An amount of 0.5 passes two corners, giving
        // four angles and three triangles; a full turn gives six angles and five triangles,
        // exactly the 15 vertices FillTriangles can hold.
        for (float corner : {-pi / 4, pi / 4, 3 * pi / 4, 5 * pi / 4})
            if (corner > start && corner < end) angles[n++] = corner;
        angles[n++] = end;
        const TexVertex centre = At(r, {0.5f, 0.5f});
        for (size_t i = 0; i + 1 < n; ++i)
            for (const TexVertex& v : {centre, At(r, EdgePoint(angles[i])), At(r, EdgePoint(angles[i + 1]))})
                out.Add(v);
        break;
    }
    }
    return out;
}

void Image::Draw(Renderer& renderer, const UiFrame& frame) {
    if (image.empty()) return;
    const Rect r = frame.Apply(Rect{0, 0, size.x, size.y});
    const Color tint = WithAlpha(color, frame.alpha);
    if (fillAmount >= 1) {
        renderer.DrawImageRect(image, r, tint);
        return;
    }
    const auto tris = FillGeometry(r, fillMethod, fillAmount);
    if (tris.empty()) return;
    const float scale = renderer.OutputScale();
    // The size passed is that of the whole picture in output pixels, not of the visible part.
    renderer.DrawImage(image, tris.Triangles(), {r.w * scale, r.h * scale}, tint);
}
