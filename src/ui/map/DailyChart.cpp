/*
 * Draws a chart of days as plain triangles: a pair of volume bars per day, with a capitalization
 * line over them. The bars share one scale and the line has its own, both worked out from the days
 * at each draw.
 */
#include "ui/map/DailyChart.h"

#include "platform/render/Renderer.h"

#include <algorithm>
#include <cmath>

namespace {
// Two triangles of the quad a b c d (in order round it).
void Quad(std::vector<Vec2>& out, Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
    out.insert(out.end(), {a, b, c, a, c, d});
}

void Box(std::vector<Vec2>& out, const Rect& r) {
    Quad(out, {r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h});
}

// A segment from a to b as a band `width` wide.
void Segment(std::vector<Vec2>& out, Vec2 a, Vec2 b, float width) {
    const Vec2 d{b.x - a.x, b.y - a.y};
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    // Two equal points have no direction, and dividing by their length would give NaN corners.
    if (length <= 0) return;
    // The normal, half the width long: the band reaches this far to either side of the segment.
    const Vec2 n{-d.y / length * width / 2, d.x / length * width / 2};
    Quad(out, {a.x + n.x, a.y + n.y}, {b.x + n.x, b.y + n.y}, {b.x - n.x, b.y - n.y}, {a.x - n.x, a.y - n.y});
}
} // namespace

DailyChart::DailyChart(Rect rect, std::vector<Day> d) : UiElement("DailyChart", rect), days(std::move(d)) {
    raycastTarget = false;
}

float DailyChart::VolumeTop() const {
    float top = 0;
    for (const auto& d : days)
        top = std::max({top, d.sorted, d.recycled});
    return top;
}

float DailyChart::CapitalizationLow() const {
    // Starting from 0 keeps zero within the line's range: when all values are positive the low is
    // 0, not the smallest of them.
    float low = 0;
    for (const auto& d : days)
        low = std::min(low, d.capitalization);
    return low;
}

float DailyChart::CapitalizationTop() const {
    float top = 0;
    for (const auto& d : days)
        top = std::max(top, d.capitalization);
    return top;
}

void DailyChart::Draw(Renderer& renderer, const UiFrame& frame) {
    const Rect r = frame.Apply(Rect{0, 0, size.x, size.y});
    // The smaller scale keeps strokes and markers equally thick both ways under an uneven stretch.
    const float k = std::min(frame.scale.x, frame.scale.y);
    std::vector<Vec2> axis;
    Box(axis, {r.x, r.y + r.h - 2 * k, r.w, 2 * k});
    renderer.FillTriangles(axis, WithAlpha(Color{1, 1, 1, 0.5f}, frame.alpha));
    if (days.empty()) return;
    const float slot = r.w / static_cast<float>(days.size());
    // A slot 100 wide gets two bars of 35 that meet at its middle, leaving 15 free on each side.
    const float bar = std::max(1.0f, slot * 0.35f);
    // The floor avoids a division by zero when no day has any volume; the span below has it for
    // the same reason.
    const float volumeTop = std::max(VolumeTop(), 1e-3f);
    std::vector<Vec2> sorted, recycled, line;
    const float low = CapitalizationLow(), span = std::max(CapitalizationTop() - low, 1e-3f);
    std::vector<Vec2> points;
    for (size_t i = 0; i < days.size(); ++i) {
        const float x = r.x + slot * static_cast<float>(i) + slot / 2;
        const float hs = (r.h - 4 * k) * days[i].sorted / volumeTop;
        const float hr = (r.h - 4 * k) * days[i].recycled / volumeTop;
        Box(sorted, {x - bar, r.y + r.h - 2 * k - hs, bar, hs});
        Box(recycled, {x, r.y + r.h - 2 * k - hr, bar, hr});
        // Y grows downwards, so the share is turned over: with a low of -50 and a top of 150, a
        // value of 50 lies halfway up.
        points.push_back({x, r.y + 4 * k + (r.h - 8 * k) * (1 - (days[i].capitalization - low) / span)});
    }
    for (size_t i = 1; i < points.size(); ++i)
        Segment(line, points[i - 1], points[i], 3 * k);
    // The square markers also make a single day visible, which has no segment.
    for (const Vec2 p : points)
        Box(line, {p.x - 3 * k, p.y - 3 * k, 6 * k, 6 * k});
    renderer.FillTriangles(sorted, WithAlpha(SortedColor, frame.alpha));
    renderer.FillTriangles(recycled, WithAlpha(RecycledColor, frame.alpha));
    // Drawn last, so that the line lies over the bars.
    renderer.FillTriangles(line, WithAlpha(CapitalizationColor, frame.alpha));
}
