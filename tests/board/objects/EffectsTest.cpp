/*
 * Follows short-lived effects through their lives: animations made from named templates, the
 * whirlwind that crosses a line, and the falling item's flight once collected. Each case starts an
 * effect, moves the fixture's clock to just past an expected moment and checks completion,
 * position and existence. Weak pointers watch the nodes, and strong ones are dropped before a
 * lifetime check, so the test does not itself hold the node it asks about.
 */
#include "board/objects/EffectAnim.h"
#include "board/objects/FallingObject.h"
#include "board/objects/ObjectsFixture.h"
#include "board/objects/Whirlwind.h"

#include <string_view>

using EffectsTest = ObjectsTest;

TEST_F(EffectsTest, AnAnimationTemplateCompletesWhenItsAnimationEnds) {
    RegisterEffect("short", 0.25f);
    Creator::Register("still", [] { return Node::Create<Sprite>(nullptr, "still", "art/still.svg"); });
    struct Case {
        const char* templ;
        bool destroy;
        bool created;
        // Seconds from the call to the completion; 0 means it is reported before the call returns.
        float completion;
        // Whether the instance is still there after completion. Only an animation that ends and
        // was asked to destroy itself goes away.
        bool remains;
    } const cases[] = {
        {"", false, false, 0, false}, // no template
        {"nobody knows this", false, false, 0, false},
        {"still", true, true, 0, true},                     // no end signal: at once, and left alone
        {"short", true, true, 0.25f, false},                // destroyed at its end
        {"short", false, true, 0.25f, true},                // left for the caller
        {"piece_collect_sparkle", true, true, 0.3f, false}, // built in
        {"bomb_idle", false, true, 0, true},                // looping: it never ends
    };
    auto parent = Node::Create<Node>(root.get(), "parent");
    parent->localScale = {2, 2, 1};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.templ);
        // This loop keeps one fixture, so the clock runs on and times are taken relative to each
        // case's start.
        const float start = now;
        CallCounter done;
        auto instance =
            Creator::InstantiateAnimTemplate(c.templ, parent.get(), {3, 4, 0}, 24, c.destroy, done.Make(now));
        std::weak_ptr<Node> weak = instance;
        EXPECT_EQ(instance != nullptr, c.created);
        if (instance) {
            EXPECT_EQ(instance->Parent(), parent.get());
            EXPECT_EQ(instance->GetPosition(), (Vec3{3, 4, 0}));
            if (std::string_view(c.templ) != "bomb_idle") { // a glow breathes in scale
                // The parent is scaled by 2, so equality with its scale means the instance's own
                // scale is 1.
                EXPECT_EQ(instance->LossyScale(), (Vec3{2, 2, 1})) << "scaled to its parent";
            }
            EXPECT_EQ(static_cast<Sprite*>(instance.get())->sortingOrder, 24);
        }
        instance.reset();
        EXPECT_EQ(done.calls, c.completion > 0 ? 0 : 1);
        Advance(c.completion + Slack);
        EXPECT_EQ(done.calls, 1);
        EXPECT_NEAR(done.lastTime - start, c.completion, Slack);
        if (c.created) {
            EXPECT_EQ(Alive(weak), c.remains);
        }
        Advance(1);
        EXPECT_EQ(done.calls, 1);
        // Whatever remains is destroyed here, so that it does not sit under the shared parent in
        // the next case.
        if (auto n = LockAlive(weak)) n->Destroy();
    }
}

TEST_F(EffectsTest, TheWhirlwindSweepsFromBeyondOneEndOfTheLineToBeyondTheOther) {
    struct Case {
        bool vertical;
        Vec3 start, end;
        float rotation;
    } const cases[] = {
        // A 3 × 4 board of unit cells: rows at y = 1, 0, -1, columns at x = -1.5 … 1.5.
        {true, {-1.5f, 4, 0}, {-1.5f, -4, 0}, -90},
        {false, {-4.5f, 1, 0}, {4.5f, 1, 0}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.vertical);
        BuildBoard("ABCD/BCDA/CDAB");
        // A column and a row are different types, so the cast to the common base lets the
        // conditional yield one reference.
        const CellArray<GridCell>& line =
            c.vertical ? static_cast<const CellArray<GridCell>&>(*grid->GetColumn(0)) : *grid->GetRow(0);
        auto wind = Whirlwind::CrossLine(line, c.vertical, Whirlwind::DefaultTemplate(), root.get());
        ASSERT_TRUE(wind);
        std::weak_ptr<Node> weak = wind;
        EXPECT_EQ(wind->Parent(), root.get());
        EXPECT_NEAR((wind->GetPosition() - c.start).Magnitude(), 0, 1e-4f);
        EXPECT_FLOAT_EQ(wind->localRotation, c.rotation);
        EXPECT_FLOAT_EQ(wind->localScale.x, 0) << "it grows from nothing";
        wind.reset();

        // The sweep takes 0.02 s per unit: 8 units down the column last 0.16 s, 9 along the row
        // 0.18 s.
        const float travel = 0.02f * (c.end - c.start).Magnitude();
        // Each phase may end a frame or two late; the last one lasts 0.15 s.
        Advance(0.15f + travel + 0.08f);
        auto w = LockAlive(weak);
        ASSERT_TRUE(w) << "still shrinking";
        EXPECT_NEAR((w->GetPosition() - c.end).Magnitude(), 0, 1e-3f);
        w.reset();
        Advance(0.15f);
        EXPECT_FALSE(Alive(weak));
        TearDown();
        SetUp();
    }
    BuildBoard("A");
    // An empty template gives no wind at all, just a null pointer.
    EXPECT_EQ(Whirlwind::CrossLine(*grid->GetRow(0), false, Template{}, root.get()), nullptr);
}

TEST_F(EffectsTest, TheFallingItemLeavesAtOnceAndCountsEarlyInItsFlight) {
    struct Case {
        bool fly;
        float completion;
        float gone;
    } const cases[] = {{true, 0.1f + 0.15f, 0.1f + 0.15f + 0.6f}, {false, 0.1f, 0.1f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fly);
        BuildBoard("A/B");
        grid->FlyTarget = [] { return Vec3{5, 5, 0}; };
        At(1, 0)->SetObject(kind::Falling);
        FallingObject* item = At(1, 0)->Falling();
        ASSERT_NE(item, nullptr);
        std::weak_ptr<Node> weak = item->weak_from_this();
        CallCounter done;
        item->Collect(0.1f, false, c.fly, done.Make(now));
        // The cell is free as soon as Collect returns, before the delay has passed.
        EXPECT_TRUE(At(1, 0)->IsDynamicFree());
        Advance(c.completion + Slack);
        EXPECT_EQ(done.calls, 1);
        EXPECT_NEAR(done.lastTime, c.completion, Slack);
        EXPECT_EQ(CollectedIds(), std::vector<int>{kind::Falling});
        EXPECT_EQ(Alive(weak), c.fly);
        if (c.fly) {
            // Stops at 0.75 s, a tenth of a second before the item goes. It has already reached
            // the target by then.
            Advance(c.gone - 0.1f - now);
            auto f = LockAlive(weak);
            ASSERT_TRUE(f) << "flying on after its completion";
            EXPECT_NEAR((f->GetPosition() - Vec3{5, 5, 0}).Magnitude(), 0, 1e-3f);
            f.reset();
            Advance(0.1f + Slack);
            EXPECT_FALSE(Alive(weak));
        }
        EXPECT_EQ(done.calls, 1);
        TearDown();
        SetUp();
    }
}
