#pragma once

#include "platform/Vec.h"

#include <algorithm>

// An axis-aligned rectangle in logical pixels: origin top-left, y down.
struct Rect {
    float x = 0;
    float y = 0;
    float w = 0;
    float h = 0;

    [[nodiscard]] float Right() const { return x + w; }
    [[nodiscard]] float Bottom() const { return y + h; }
    [[nodiscard]] Vec2 Center() const { return {x + w * 0.5f, y + h * 0.5f}; }
    [[nodiscard]] bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
    [[nodiscard]] bool Empty() const { return w <= 0 || h <= 0; }
    [[nodiscard]] Rect Intersect(const Rect& o) const {
        const float l = std::max(x, o.x), t = std::max(y, o.y);
        const float r = std::min(Right(), o.Right()), b = std::min(Bottom(), o.Bottom());
        return {l, t, std::max(0.0f, r - l), std::max(0.0f, b - t)};
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// One corner of a textured triangle: where it lands in logical pixels and which point of the
// picture it shows (0 … 1 from the top-left).
struct TexVertex {
    Vec2 position;
    Vec2 uv;
};

enum class TextAlign { Left, Center, Right };
enum class TextVAlign { Top, Middle, Bottom };

struct TextStyle {
    int size = 24; // logical pixels
    bool bold = false;
    Color color;
    TextAlign align = TextAlign::Center;
    TextVAlign valign = TextVAlign::Middle;
    bool wrap = false; // break lines at the width of the box
};

[[nodiscard]] inline Color Multiply(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}
[[nodiscard]] inline Color WithAlpha(Color c, float a) {
    return {c.r, c.g, c.b, c.a * a};
}
