/*
 * Checks how a frame, described as hashed rectangles, is compared with the one before it and
 * reduced to tile-aligned rectangles to draw again. A frame runs Begin with the output size, one
 * Add per picture in drawing order, then Finish, which returns the rectangles. The same
 * FrameDamage object has to see both frames, since the first is the basis for judging the second.
 */
#include "platform/render/FrameDamage.h"

#include <gtest/gtest.h>

namespace {
constexpr int T = FrameDamage::TileSize;
using Rects = std::vector<PixelRect>;

struct Primitive {
    std::uint64_t hash;
    PixelRect bounds;
};

struct Case {
    const char* what;
    std::vector<Primitive> before;
    std::vector<Primitive> after;
    Rects redrawn;
};

TEST(FrameDamageTest, OnlyTheTilesWhoseContentChangedAreDrawnAgain) {
    const PixelRect piece{40, 40, 20, 20};
    const PixelRect moved{100, 40, 20, 20};
    const PixelRect under{0, 0, 200, 200};
    // T works out as 32, since the edge case needs 19 * T + 42 = 650. The moving piece goes from
    // tile column 1 (40 / 32) to column 3 (100 / 32), and one rectangle spans both and the column
    // between. Swapped pictures differ only in the tile where they overlap.
    const std::vector<Case> cases = {
        {"nothing changes", {{1, under}, {2, piece}}, {{1, under}, {2, piece}}, {}},
        {"a piece moves: its old and new tiles",
         {{1, under}, {2, piece}},
         {{1, under}, {2, moved}},
         {{T, T, 3 * T, T}}},
        {"a piece changes in place", {{2, piece}}, {{3, piece}}, {{T, T, T, T}}},
        {"two pictures swap their order", {{1, under}, {2, piece}}, {{2, piece}, {1, under}}, {{T, T, T, T}}},
        {"a piece is removed", {{1, under}, {2, piece}}, {{1, under}}, {{T, T, T, T}}},
        {"far apart changes stay apart",
         {{2, {10, 10, 5, 5}}, {3, {300, 400, 5, 5}}},
         {{4, {10, 10, 5, 5}}},
         {{0, 0, T, T}, {9 * T, 12 * T, T, T}}},
        {"a change at the screen's edge ends there",
         {{2, {630, 470, 30, 30}}},
         {},
         {{19 * T, 14 * T, 42, 42}}},
    };
    for (const auto& c : cases) {
        FrameDamage damage;
        damage.Begin(650, 490);
        for (const auto& p : c.before)
            damage.Add(p.hash, p.bounds);
        ASSERT_EQ(damage.Finish(), (Rects{{0, 0, 650, 490}})) << "the first frame";
        EXPECT_TRUE(damage.Whole());
        damage.Begin(650, 490);
        for (const auto& p : c.after)
            damage.Add(p.hash, p.bounds);
        EXPECT_EQ(damage.Finish(), c.redrawn) << c.what;
        EXPECT_FALSE(damage.Whole()) << c.what;
    }
}

TEST(FrameDamageTest, ANewSizeOrAnInvalidatedPictureIsDrawnWhole) {
    FrameDamage damage;
    const auto frame = [&damage](int w, int h) {
        damage.Begin(w, h);
        damage.Add(7, {0, 0, 10, 10});
        return damage.Finish();
    };
    (void)frame(640, 480);
    EXPECT_TRUE(frame(640, 480).empty());
    EXPECT_EQ(frame(800, 480), (Rects{{0, 0, 800, 480}}));
    damage.Invalidate();
    EXPECT_EQ(frame(800, 480), (Rects{{0, 0, 800, 480}}));
    EXPECT_TRUE(frame(800, 480).empty());
}

TEST(FrameDamageTest, ManyScatteredChangesBecomeTheOneRectangleHoldingThem) {
    FrameDamage damage;
    // A shift of 1 gives every square a new hash. The squares sit on the diagonal at tiles 0, 2
    // and so on to 18, so the rectangle around them ends at 19 * T.
    const auto frame = [&damage](int shift) {
        damage.Begin(640, 640);
        for (int i = 0; i < 10; ++i)
            damage.Add(static_cast<std::uint64_t>(i + shift), {i * 2 * T, i * 2 * T, 4, 4});
        return damage.Finish();
    };
    (void)frame(0);
    EXPECT_EQ(frame(1), (Rects{{0, 0, 19 * T, 19 * T}}));
}
} // namespace
