/*
 * Finds the parts of the output that changed by comparing one hash per tile with the previous
 * frame's. A frame runs Begin, then Add for each primitive in drawing order, then one Finish,
 * which also makes this frame's hashes the basis of the next comparison. After a size change or
 * Invalidate, Finish reports the whole output instead.
 */
#include "platform/render/FrameDamage.h"

#include <algorithm>

namespace {
constexpr std::uint64_t EmptyTile = 0x9e3779b97f4a7c15ull;

// Scrambling after each fold makes the order count. With a plain xor, two overlapping primitives
// could swap places, or one drawn twice could vanish, without changing the tile's hash.
std::uint64_t Mix(std::uint64_t v) {
    v ^= v >> 30;
    v *= 0xbf58476d1ce4e5b9ull;
    v ^= v >> 27;
    v *= 0x94d049bb133111ebull;
    return v ^ (v >> 31);
}
} // namespace

PixelRect PixelRect::Intersect(const PixelRect& o) const {
    const int l = std::max(x, o.x), t = std::max(y, o.y);
    const int r = std::min(Right(), o.Right()), b = std::min(Bottom(), o.Bottom());
    return {l, t, std::max(0, r - l), std::max(0, b - t)};
}

void FrameDamage::Begin(int w, int h) {
    if (w != width || h != height) {
        width = w;
        height = h;
        // Rounds up so that a partial tile covers the edge: 540 pixels need 17 columns, the last
        // only 28 pixels wide.
        columns = (w + TileSize - 1) / TileSize;
        rows = (h + TileSize - 1) / TileSize;
        last.assign(static_cast<size_t>(columns) * rows, EmptyTile);
        whole = true;
    }
    tiles.assign(last.size(), EmptyTile);
}

void FrameDamage::Add(std::uint64_t hash, const PixelRect& bounds) {
    const PixelRect r = bounds.Intersect({0, 0, width, height});
    if (r.Empty()) return;
    // Right and Bottom lie one past the last pixel, hence the minus one: x 0 with width 32 touches
    // column 0 alone.
    const int c0 = r.x / TileSize, c1 = (r.Right() - 1) / TileSize;
    const int r0 = r.y / TileSize, r1 = (r.Bottom() - 1) / TileSize;
    for (int row = r0; row <= r1; ++row)
        for (int c = c0; c <= c1; ++c) {
            auto& tile = tiles[static_cast<size_t>(row) * columns + c];
            tile = Mix(tile ^ hash);
        }
}

const std::vector<PixelRect>& FrameDamage::Finish() {
    dirty.clear();
    drawnWhole = whole;
    if (whole) {
        if (width > 0 && height > 0) dirty.push_back({0, 0, width, height});
    } else {
        // One rectangle per run of rows whose changed tiles overlap from row to row.
        PixelRect open;
        for (int row = 0; row < rows; ++row) {
            int first = columns, lastColumn = -1;
            for (int c = 0; c < columns; ++c) {
                const size_t i = static_cast<size_t>(row) * columns + c;
                if (tiles[i] == last[i]) continue;
                first = std::min(first, c);
                lastColumn = c;
            }
            if (lastColumn < 0) {
                if (!open.Empty()) dirty.push_back(open);
                open = {};
                continue;
            }
            // A row yields one span from its first to its last changed tile, unchanged tiles
            // between them included.
            const PixelRect span{first * TileSize, row * TileSize, (lastColumn + 1 - first) * TileSize,
                                 TileSize};
            if (!open.Empty() && span.x < open.Right() && open.x < span.Right()) {
                const int l = std::min(open.x, span.x), r = std::max(open.Right(), span.Right());
                open = {l, open.y, r - l, span.Bottom() - open.y};
            } else {
                if (!open.Empty()) dirty.push_back(open);
                open = span;
            }
        }
        if (!open.Empty()) dirty.push_back(open);
        if (dirty.size() > MaxRects) {
            PixelRect all = dirty.front();
            for (const auto& r : dirty) {
                const int l = std::min(all.x, r.x), t = std::min(all.y, r.y);
                all = {l, t, std::max(all.Right(), r.Right()) - l, std::max(all.Bottom(), r.Bottom()) - t};
            }
            dirty.assign(1, all);
        }
        // Tiles at the edge can reach past the output: with a width of 540, column 16 ends at 544
        // and is cut back.
        for (auto& r : dirty)
            r = r.Intersect({0, 0, width, height});
    }
    whole = false;
    // The hashes are kept even for a frame drawn whole, so the next one can be compared. Begin
    // refills the swapped-out list.
    std::swap(tiles, last);
    return dirty;
}
