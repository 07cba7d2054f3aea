#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>
#include <vector>

// A rectangle of output pixels.
struct PixelRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;

    [[nodiscard]] int Right() const { return x + w; }
    [[nodiscard]] int Bottom() const { return y + h; }
    [[nodiscard]] bool Empty() const { return w <= 0 || h <= 0; }
    [[nodiscard]] PixelRect Intersect(const PixelRect& o) const;
    [[nodiscard]] bool Overlaps(const PixelRect& o) const { return !Intersect(o).Empty(); }
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// What a primitive looks like, folded into 64 bits: two primitives that draw the same pixels hash
// alike, and any change of picture, text, place, colour or clip changes the hash.
class PrimitiveHash {
  public:
    // Inline: a frame folds in a few thousand small values.
    void Bytes(const void* data, size_t size) {
        // Eight bytes a step: a frame hashes a few kilobytes of vertices.
        const auto* p = static_cast<const unsigned char*>(data);
        size_t i = 0;
        for (; i + 8 <= size; i += 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, p + i, 8);
            value = (value ^ word) * 0x100000001b3ull;
            value ^= value >> 29;
        }
        for (; i < size; ++i)
            value = (value ^ p[i]) * 0x100000001b3ull;
    }
    void Add(std::string_view text) {
        Add(text.size());
        Bytes(text.data(), text.size());
    }
    template <typename T> void Add(const T& value) { Bytes(&value, sizeof value); }
    template <typename T> void Add(std::span<const T> values) {
        Add(values.size());
        Bytes(values.data(), values.size_bytes());
    }
    [[nodiscard]] std::uint64_t Value() const { return value; }

  private:
    std::uint64_t value = 14695981039346656037ull;
};

// Which parts of the screen differ from the last frame. Each primitive of a frame is folded, in
// drawing order, into the hash of every screen tile its bounds touch; the tiles whose hash is not
// the last frame's are grouped into a few disjoint rectangles to draw again.
class FrameDamage {
  public:
    static constexpr int TileSize = 32;
    // More rectangles than this are drawn as the one that holds them all.
    static constexpr size_t MaxRects = 8;

    // Starts a frame over an output of the given size; a new size redraws everything.
    void Begin(int width, int height);
    void Add(std::uint64_t hash, const PixelRect& bounds);
    // Ends the frame: the rectangles to draw again, empty when the frame is the last one's.
    const std::vector<PixelRect>& Finish();
    // The next frame is drawn whole, whatever it holds.
    void Invalidate() { whole = true; }
    // Whether the rectangles of the last Finish cover the whole output.
    [[nodiscard]] bool Whole() const { return drawnWhole; }

  private:
    int width = 0;
    int height = 0;
    int columns = 0;
    int rows = 0;
    bool whole = true;
    bool drawnWhole = false;
    std::vector<std::uint64_t> tiles;
    std::vector<std::uint64_t> last;
    std::vector<PixelRect> dirty;
};
