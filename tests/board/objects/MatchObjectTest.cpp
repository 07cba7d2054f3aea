/*
 * Drives board pieces through collecting, flying, exploding, moving, pulsing and idling, and
 * checks when the cell empties, when the callback runs and when the node dies. The timing tests
 * start an action, step the fixture's clock with Advance and compare the time that a CallCounter
 * noted with the expected one. Tests that watch a piece's end keep a weak pointer to it, so that
 * they do not hold it alive themselves. Where a test rebuilds the board for several cases, it
 * calls TearDown and SetUp after each, which gives the next case a fresh clock, empty logs and an
 * empty effect registry.
 */
#include "board/objects/MatchObject.h"

#include "board/SortingOrder.h"
#include "board/objects/EffectAnim.h"
#include "board/objects/ObjectsFixture.h"
#include "board/objects/StaticMatchBombObject.h"
#include "board/objects/UnderlayObject.h"
#include "sequencing/SimpleTween.h"

#include <algorithm>

namespace {
// Entries marked IsFree do not count as running. The owner is held weakly, so a tween whose owner
// has died locks to null and cannot match a live node.
int RunningTweensOf(const Node* owner) {
    int n = 0;
    for (const auto& r : SimpleTween::TweenObjects())
        if (!r->IsFree && r->owner.lock().get() == owner) ++n;
    return n;
}
} // namespace

using MatchObjectTest = ObjectsTest;

TEST_F(MatchObjectTest, CollectingInPlaceEmptiesTheCellAtOnceAndCompletesAfterDelayAndEffect) {
    struct Case {
        const char* name;
        float delay;
        bool effect;
        float completion;
    } const cases[] = {
        {"immediate", 0, false, 0},
        {"delayed", 0.3f, false, 0.3f},
        {"effect", 0, true, 0.2f},
        {"delayed effect", 0.1f, true, 0.3f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        set->matchObjects[0].collectAnimTemplate = "test_collect";
        // SetUp clears the effect registry, so the effect has to be registered again for each
        // case.
        RegisterEffect("test_collect", 0.2f);
        BuildBoard("A");
        GridCell* cell = At(0, 0);
        std::weak_ptr<Node> piece = cell->Match()->weak_from_this();
        CallCounter done;
        cell->CollectMatch(c.delay, c.effect, false, false, false, false, false, false, done.Make(now));
        EXPECT_EQ(cell->Match(), nullptr) << "the cell is free at once";
        // With neither delay nor effect the piece dies inside CollectMatch itself. Otherwise it
        // lives on outside its cell until the completion.
        EXPECT_EQ(Alive(piece), c.completion > 0) << "gone with its completion";

        // The two waits bracket the completion: for 0.3 s, which is 18 frames, the first runs 16
        // frames and the second 4 more. For a completion of 0 the first wait is negative and runs
        // no frame, and the callback must have come already.
        Advance(c.completion - Slack);
        EXPECT_EQ(done.calls, c.completion > Slack ? 0 : 1);
        if (c.effect && c.completion > Slack) {
            auto p = LockAlive(piece);
            ASSERT_TRUE(p);
            EXPECT_FALSE(static_cast<Sprite*>(p.get())->visible)
                << "a piece collected in place hides behind its effect";
        }
        Advance(2 * Slack);
        EXPECT_EQ(done.calls, 1);
        EXPECT_NEAR(done.lastTime, c.completion, Slack);
        EXPECT_FALSE(Alive(piece));
        EXPECT_EQ(scores, 1);
        ASSERT_EQ(collected.size(), 1u);
        EXPECT_EQ(collected[0].id, kind::A);
        // One more second would bring out a callback or notification that comes twice.
        Advance(1);
        EXPECT_EQ(done.calls, 1);
        EXPECT_EQ(collected.size(), 1u);
        // The framework runs TearDown once more after the test, which pairs with the SetUp of the
        // last round.
        TearDown();
        SetUp();
    }
}

TEST_F(MatchObjectTest, AFlyingPieceCompletesEarlyInItsFlightAndIsGoneOnArrival) {
    struct Case {
        const char* picture;
        Vec3 target;
    } const cases[] = {{"A", {0, 10, 0}}, {"B", {10, 0, 0}}}; // the parts piece has its own counter
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture);
        BuildBoard(c.picture);
        grid->FlyTarget = [] { return Vec3{10, 0, 0}; };
        grid->PartsFlyTarget = [] { return Vec3{0, 10, 0}; };
        GridCell* cell = At(0, 0);
        std::weak_ptr<Node> piece = cell->Match()->weak_from_this();
        CallCounter done;
        // The third argument makes the piece fly. With the 0.1 s delay the callback is due at 0.25
        // s, and the node should go 0.4 s later, at 0.65 s.
        cell->CollectMatch(0.1f, false, true, false, false, false, false, false, done.Make(now));

        Advance(0.5f + Frame);
        EXPECT_EQ(done.calls, 1);
        EXPECT_NEAR(done.lastTime, 0.1f + 0.15f, Slack);
        auto p = LockAlive(piece);
        ASSERT_TRUE(p) << "still flying when it has completed";
        EXPECT_NEAR((p->GetPosition() - c.target).Magnitude(), 0, 0.05f);
        // Gives up the strong reference, which would otherwise keep the piece alive past its end.
        p.reset();
        // These 11 frames bring the total from 31 to 42, or 0.7 s, just past the 0.65 s at which
        // the piece is due to go.
        Advance(0.15f + Slack);
        EXPECT_FALSE(Alive(piece)) << "destroyed 0.4 s after its completion";
        EXPECT_EQ(collected.size(), 1u);
        TearDown();
        SetUp();
    }
}

TEST_F(MatchObjectTest, AFlyingPieceComesToTheFrontWhenItsEffectEnds) {
    set->matchObjects[0].collectAnimTemplate = "test_collect";
    RegisterEffect("test_collect", 0.2f);
    BuildBoard("A");
    std::weak_ptr<Node> piece = At(0, 0)->Match()->weak_from_this();
    At(0, 0)->CollectMatch(0, true, true, false, false, false, false, false, nullptr);
    // The lock ends with this statement, so the raw pointer is good only while the piece lives.
    // The ASSERT after the wait guards its next use.
    auto* sprite = static_cast<Sprite*>(LockAlive(piece).get());
    // A piece that is going to fly stays visible during its effect, unlike one collected in place.
    EXPECT_TRUE(sprite->visible);
    EXPECT_EQ(sprite->sortingOrder, SortingOrder::Main);
    Advance(0.2f + Slack);
    ASSERT_TRUE(Alive(piece));
    EXPECT_EQ(sprite->sortingOrder, SortingOrder::MainToFront);
}

TEST_F(MatchObjectTest, CollectingABombCellSetsTheBombOffInstead) {
    BuildBoard("AAA/BCD");
    PutBomb(0, 1, kind::StaticV, BombDir::Horizontal);
    ASSERT_TRUE(At(0, 1)->HasBomb());
    CallCounter done;
    At(0, 1)->CollectMatch(0, false, false, true, true, false, false, false, done.Make(now));
    EXPECT_EQ(At(0, 1)->StaticMatchBomb(), nullptr) << "the bomb leaves its cell when set off";
    Advance(0.5f);
    EXPECT_EQ(done.calls, 1);
    // Only the middle cell was asked to collect, yet the horizontal bomb clears the whole of row
    // 0, so three A pieces are counted. The C right below the bomb must stay.
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(At(0, c)->Match(), nullptr) << "column " << c;
    EXPECT_EQ(CountOf(kind::A), 3);
    EXPECT_NE(At(1, 1)->Match(), nullptr);
}

TEST_F(MatchObjectTest, ExplodingJoltsThePieceAlongTheCurveBeforeItIsCollected) {
    struct Case {
        bool drag;
        float completion;
    } const cases[] = {{false, 0.2f}, {true, 0.2f + 0.1f + 0.15f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.drag);
        BuildBoard("A");
        // A tent: the jolt peaks at half way.
        grid->explodeCurve = [](float v) { return v < 0.5f ? v : 1 - v; };
        GridCell* cell = At(0, 0);
        MatchObject* piece = cell->Match();
        std::weak_ptr<Node> weak = piece->weak_from_this();
        const Vec3 start = piece->GetPosition();
        CallCounter done;
        // The 0.2 s passed here is the whole time to completion without drag. With drag another
        // 0.25 s follows, which makes 0.45 s.
        piece->Explode(cell, c.drag, false, false, false, false, 0.2f, done.Make(now));
        EXPECT_EQ(cell->Match(), nullptr);
        float peak = 0;
        // The limit of 60 frames, one second, ends the loop even if the piece never goes.
        for (int frame = 0; frame < 60 && Alive(weak); ++frame) {
            auto p = LockAlive(weak);
            const Vec3 moved = p->GetPosition() - start;
            EXPECT_FLOAT_EQ(moved.x, moved.y) << "a diagonal jolt";
            peak = std::max(peak, moved.x);
            p.reset();
            Advance(Frame);
        }
        // The tent reaches 0.5 at v = 0.5. The position is read once a frame, so the top may fall
        // between two readings, which the tolerance allows for. Without drag the piece must not
        // move at all.
        EXPECT_NEAR(peak, c.drag ? 0.5f : 0, 0.06f);
        Advance(1);
        EXPECT_EQ(done.calls, 1);
        EXPECT_NEAR(done.lastTime, c.completion, Slack);
        EXPECT_EQ(CountOf(kind::A), 1);
        TearDown();
        SetUp();
    }
}

TEST_F(MatchObjectTest, MovingIntoTheBombCellHitsTheSourceFirstAndCollectsOnArrival) {
    BuildBoard("AB");
    GridCell* from = At(0, 0);
    GridCell* to = At(0, 1);
    from->SetObject(kind::Underlay);
    MatchObject* piece = from->Match();
    CallCounter done;
    from->MoveMatchAndCollect(to, 0, false, false, true, false, false, false, done.Make(now));
    // This underlay takes two hits to destroy, so after one it is still there to be read, and a
    // second hit at the collection could not go unnoticed.
    EXPECT_EQ(from->Underlay()->hits, 1) << "hits are dealt when the move starts";
    EXPECT_EQ(from->Match(), piece) << "the piece stays its cell's while it moves";
    // After 6 frames the move of 0.15 s, or 9 frames, is still under way. The next wait adds 5
    // frames and so passes the arrival.
    Advance(0.1f);
    EXPECT_EQ(done.calls, 0);
    Advance(0.05f + Slack);
    EXPECT_EQ(done.calls, 1);
    EXPECT_NEAR(done.lastTime, 0.15f, Slack);
    EXPECT_EQ(from->Match(), nullptr);
    EXPECT_EQ(from->Underlay()->hits, 1) << "no second hit at the collection";
    EXPECT_EQ(CollectedIds(), std::vector<int>{kind::A});
}

TEST_F(MatchObjectTest, ASecondPulseStopsTheFirstWhereItIs) {
    BuildBoard("A");
    MatchObject* piece = At(0, 0)->Match();
    CallCounter first, second;
    piece->Zoom(first.Make(now));
    Advance(0.1f);
    // Read in the middle of the pulse and compared right after the second call: the new pulse must
    // take over at this scale, with no jump back to 1.
    const float scaleThen = piece->localScale.x;
    EXPECT_GT(scaleThen, 1.0f);
    piece->Zoom(second.Make(now));
    EXPECT_EQ(RunningTweensOf(piece), 1) << "only the new pulse runs";
    EXPECT_FLOAT_EQ(piece->localScale.x, scaleThen);
    Advance(0.32f + Slack);
    // A pulse that is cut short never reports completion, so nothing may wait on the first
    // callback once a second pulse has started.
    EXPECT_EQ(first.calls, 0);
    EXPECT_EQ(second.calls, 1);
    EXPECT_FLOAT_EQ(piece->localScale.x, 1);
}

TEST_F(MatchObjectTest, PiecesAreEqualOnlyForTheSameRealKind) {
    MatchObjectData zero;
    MatchObjectData other;
    zero.id = 0;
    other.id = 0;
    // Id 0 does not count as a kind: zero and other carry the same id and still must not be equal.
    struct Case {
        const MatchObjectData* a;
        const MatchObjectData* b;
        bool equal;
    } const cases[] = {
        {&set->matchObjects[0], &set->matchObjects[0], true},
        {&set->matchObjects[0], &set->matchObjects[1], false},
        {&zero, &other, false},
        {&set->matchObjects[0], nullptr, false},
    };
    for (const auto& c : cases) {
        auto a = MatchObject::Create(c.a, {}, root.get(), false, false, nullptr, nullptr);
        auto b = MatchObject::Create(&set->matchObjects[0], {}, root.get(), false, false, nullptr, nullptr);
        // The data is swapped after creation, so the case without data can be tested without
        // handing Create a null.
        b->OData = c.b;
        EXPECT_EQ(a->Equals(b.get()), c.equal) << (c.a ? c.a->ID() : -1) << " vs " << (c.b ? c.b->ID() : -1);
        EXPECT_FALSE(a->Equals(nullptr));
    }
}

TEST_F(MatchObjectTest, TheIdleAnimationPlaysOnceAtThePiece) {
    set->matchObjects[0].iddleAnimTemplate = "test_idle";
    RegisterEffect("test_idle", 0.3f);
    BuildBoard("A.");
    At(0, 1)->PlayIddle(); // an empty cell shows nothing
    MatchObject* piece = At(0, 0)->Match();
    At(0, 0)->PlayIddle();
    auto anims = piece->FindAll<EffectAnim>();
    ASSERT_EQ(anims.size(), 1u);
    EXPECT_EQ(anims[0]->sortingOrder, SortingOrder::MainIddle);
    Advance(0.3f + Slack);
    // Searches again instead of using anims, because the animation has left the piece by now while
    // the piece itself stays in its cell.
    EXPECT_TRUE(piece->FindAll<EffectAnim>().empty());
    EXPECT_EQ(At(0, 0)->Match(), piece);
}
