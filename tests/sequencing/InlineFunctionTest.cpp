/*
 * Checks InlineFunction, a callable wrapper with a fixed buffer size as its second template
 * argument. The tests follow a capture through copies, moves and replacement, then cover mutable
 * state, empty sources and a closure that fills the buffer. A shared_ptr's use count shows how
 * many holders keep the capture alive.
 */
#include "sequencing/InlineFunction.h"

#include "sequencing/TweenAction.h"

#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

namespace {

using Small = InlineFunction<int(), 32>;

TEST(InlineFunctionTest, EachHolderKeepsItsCaptureAliveAndReleasesItOnce) {
    auto token = std::make_shared<int>(7);
    Small f = [token] { return *token; };
    EXPECT_EQ(token.use_count(), 2);
    {
        // The three owners are now token, f and copy.
        Small copy = f;
        EXPECT_EQ(token.use_count(), 3);
        EXPECT_EQ(copy(), 7);
        Small moved = std::move(copy);
        EXPECT_EQ(token.use_count(), 3) << "a move takes the capture along";
        EXPECT_FALSE(copy); // NOLINT(bugprone-use-after-move): a moved-from one is empty
        EXPECT_EQ(moved(), 7);
    }
    EXPECT_EQ(token.use_count(), 2);
    Small other = [] { return 1; };
    other = f;
    EXPECT_EQ(token.use_count(), 3);
    other = [] { return 2; };
    EXPECT_EQ(token.use_count(), 2) << "replacing the callable releases the old capture";
    EXPECT_EQ(other(), 2);
    // The move replaces f's callable, so the last captured reference goes and only token remains.
    f = std::move(other);
    EXPECT_EQ(token.use_count(), 1);
    EXPECT_EQ(f(), 2);
    f = nullptr;
    EXPECT_FALSE(f);
}

TEST(InlineFunctionTest, CopiesCallIndependentStateOfTheirOwn) {
    Small counter = [n = 0]() mutable { return ++n; };
    EXPECT_EQ(counter(), 1);
    Small copy = counter;
    EXPECT_EQ(copy(), 2);
    EXPECT_EQ(copy(), 3);
    EXPECT_EQ(counter(), 2) << "the copy began where the original stood and went on alone";
}

TEST(InlineFunctionTest, EmptySourcesMakeAnEmptyOneThatThrowsWhenCalled) {
    const std::function<int()> emptyStd;
    const InlineFunction<int(), 16> emptyInline;
    int (*emptyPointer)() = nullptr;
    // An empty source of another callable type must not be wrapped as if it were a target, or the
    // result would test true.
    const std::array<Small, 5> empties{Small{}, Small{nullptr}, Small{emptyStd}, Small{emptyInline},
                                       Small{emptyPointer}};
    for (const Small& f : empties) {
        EXPECT_FALSE(f);
        EXPECT_THROW(f(), std::bad_function_call);
    }
    EXPECT_TRUE(Small{std::function<int()>{[] { return 1; }}});
}

TEST(InlineFunctionTest, AClosureAsBigAsTheBufferFitsAndArgumentsPassThrough) {
    struct Wide {
        std::array<char, 24> bytes{};
        int* out = nullptr;
        void operator()(std::unique_ptr<int> p, int add) const { *out = *p + add + bytes[0]; }
    };
    // 24 bytes plus an 8-byte pointer fill the buffer exactly.
    static_assert(sizeof(Wide) == 32);
    int seen = 0;
    InlineFunction<void(std::unique_ptr<int>, int), 32> f = Wide{{1}, &seen};
    // A unique_ptr cannot be copied, so the wrapper has to move the argument through to the
    // target.
    f(std::make_unique<int>(40), 1);
    // 40 + 1 + bytes[0], which is 1.
    EXPECT_EQ(seen, 42);
    // The sequencing layer's callbacks take what the rest of the game passes around.
    static_assert(std::is_constructible_v<TweenCallback, Action>);
}

} // namespace
