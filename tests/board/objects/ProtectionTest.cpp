/*
 * Checks how overlays, underlays and blockers take hits, both by hitting a cell's layers directly
 * and by collecting pieces in or beside the cell. A hit that does not finish the object raises its
 * hit count and calls back at once. The finishing hit leaves the object in its slot for about 0.05
 * s, then empties the slot, notifies the target once and calls back. The tests therefore look at
 * the slot right after a hit and again after an Advance.
 */
#include "board/objects/BlockedObject.h"
#include "board/objects/ObjectsFixture.h"
#include "board/objects/OverlayObject.h"
#include "board/objects/UnderlayObject.h"

#include <functional>
#include <limits>

namespace {
// The object takes one hit more than it has pictures here: two pictures mean three hits, and an
// empty list means that the first hit is also the last.
struct WearCase {
    const char* name;
    int id;
    // The hit that wears the object, and one that must leave it alone (none for an underlay).
    void (GridCell::*hit)(Action);
    void (GridCell::*ignored)(Action);
    std::vector<std::string> pictures; // shown after each hit but the last
};

// Depends on overlay ids lying below FirstUnderlayID. The result is null once the slot is empty,
// which the tests use to see that the object has gone.
GridObject* SlotOf(GridCell* c, int id) {
    if (id >= BoardObjectsSet::FirstUnderlayID) return c->Underlay();
    return c->Overlay();
}

// Gives -1 for null as well, since a dynamic_cast of null yields null. A real count starts at 0,
// so a missing object cannot pass for an unhit one.
int HitsOf(GridObject* o) {
    if (auto* ov = dynamic_cast<OverlayObject*>(o)) return ov->hits;
    if (auto* un = dynamic_cast<UnderlayObject*>(o)) return un->hits;
    return -1;
}
} // namespace

using ProtectionTest = ObjectsTest;

TEST_F(ProtectionTest, EachHitShowsTheNextPictureAndTheLastOneDestroysAfterAShortWait) {
    const WearCase cases[] = {
        {"blocking overlay, side hits",
         kind::BlockingOverlay,
         &GridCell::SideHitOverlay,
         &GridCell::DirectHitOverlay,
         {"net1", "net2"}},
        {"plain overlay, direct hits",
         kind::Overlay,
         &GridCell::DirectHitOverlay,
         &GridCell::SideHitOverlay,
         {}},
        {"underlay, direct hits", kind::Underlay, &GridCell::DirectHitUnderlay, nullptr, {"puddle1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BuildBoard("A");
        GridCell* cell = At(0, 0);
        cell->SetObject(c.id);
        ASSERT_NE(SlotOf(cell, c.id), nullptr);

        // A hit of the wrong kind must leave the count at 0 but still call back at once, or a
        // caller waiting for its hits to finish would hang.
        if (c.ignored) {
            CallCounter ignored;
            (cell->*c.ignored)(ignored.Make(now));
            EXPECT_EQ(ignored.calls, 1);
            EXPECT_EQ(HitsOf(SlotOf(cell, c.id)), 0);
        }
        // Covers the hits before the last one. The plain overlay has no pictures, so it skips this
        // loop and its first hit is the destroying one.
        for (size_t k = 0; k < c.pictures.size(); ++k) {
            CallCounter done;
            (cell->*c.hit)(done.Make(now));
            EXPECT_EQ(done.calls, 1) << "hit " << k + 1;
            ASSERT_NE(SlotOf(cell, c.id), nullptr) << "hit " << k + 1;
            EXPECT_EQ(SlotOf(cell, c.id)->image, c.pictures[k]);
            Advance(0.2f);
        }
        // Wearing an object down does not count towards a target; only its destruction does.
        EXPECT_TRUE(collected.empty());

        CallCounter last;
        (cell->*c.hit)(last.Make(now));
        EXPECT_EQ(last.calls, 0) << "the last hit completes with the destruction";
        EXPECT_NE(SlotOf(cell, c.id), nullptr);
        Advance(0.05f + Slack);
        EXPECT_EQ(last.calls, 1);
        EXPECT_EQ(SlotOf(cell, c.id), nullptr);
        EXPECT_EQ(CountOf(c.id), 1);
        EXPECT_NE(cell->Match(), nullptr) << "the piece stays";
        TearDown();
        SetUp();
    }
}

TEST_F(ProtectionTest, HitsThatArriveWhileTheObjectIsGoingCountItOnce) {
    BuildBoard("A");
    GridCell* cell = At(0, 0);
    cell->SetObject(kind::BlockingOverlay);
    CallCounter done;
    // The overlay is used up by the third hit. The fourth and fifth come during its short wait,
    // and their callbacks must still run although the object is notified only once.
    for (int i = 0; i < 5; ++i)
        cell->SideHitOverlay(done.Make(now));
    Advance(0.5f);
    EXPECT_EQ(done.calls, 5);
    EXPECT_EQ(cell->Overlay(), nullptr);
    EXPECT_EQ(CountOf(kind::BlockingOverlay), 1);
}

TEST_F(ProtectionTest, ACollectedPieceHitsItsOwnLayersDirectlyAndBlockingNeighboursFromTheSide) {
    BuildBoard("ABC/#DE/FAB");
    GridCell* centre = At(1, 1);
    centre->SetObject(kind::Overlay);
    centre->SetObject(kind::Underlay);
    At(0, 1)->SetObject(kind::BlockingOverlay);
    At(2, 1)->SetObject(kind::Overlay);
    At(1, 2)->SetObject(kind::Underlay);

    CallCounter done;
    // The two true flags turn on the hits to the cell's own layers and to its neighbours. The
    // piece itself has no delay or effect, so its callback runs before the overlay has finished
    // going.
    centre->CollectMatch(0, false, false, true, true, false, false, false, done.Make(now));
    EXPECT_EQ(done.calls, 1);
    Advance(0.1f);

    EXPECT_EQ(centre->Overlay(), nullptr) << "a plain overlay with no pictures goes with one direct hit";
    ASSERT_NE(centre->Underlay(), nullptr);
    EXPECT_EQ(centre->Underlay()->hits, 1);
    ASSERT_NE(At(0, 1)->Overlay(), nullptr);
    EXPECT_EQ(At(0, 1)->Overlay()->hits, 1) << "side hit on the blocking neighbour";
    ASSERT_NE(At(2, 1)->Overlay(), nullptr);
    EXPECT_EQ(At(2, 1)->Overlay()->hits, 0) << "a plain overlay takes no side hits";
    EXPECT_EQ(At(1, 2)->Underlay()->hits, 0) << "underlays take no side hits";
    EXPECT_NE(At(1, 0)->Blocked(), nullptr);
    // D is notified at once and the overlay only after its wait, hence this order. The underlay
    // has taken one of its two hits and is not in the list.
    EXPECT_EQ(CollectedIds(), (std::vector<int>{kind::D, kind::Overlay}));
}

TEST_F(ProtectionTest, MatchesBesideABlockingOverlayWearItAwayAndFreeItsPiece) {
    BuildBoard("AbC/DEF");
    // The lower-case letter in the picture puts a blocking overlay on the piece, which keeps it
    // out of matches.
    GridCell* locked = At(0, 1);
    EXPECT_FALSE(locked->IsMatchable());
    // Its three neighbours are collected one after another, each with its hits.
    for (auto [r, c] : {std::pair{0, 0}, std::pair{0, 2}, std::pair{1, 1}}) {
        // Each collection deals one side hit to the locked cell, so the third one uses up the
        // overlay's three hits. The wait lets the overlay go before the checks below.
        At(r, c)->CollectMatch(0, false, false, true, true, false, false, false, nullptr);
        Advance(0.1f);
    }
    EXPECT_EQ(locked->Overlay(), nullptr);
    EXPECT_TRUE(locked->IsMatchable());
    EXPECT_EQ(CountOf(kind::BlockingOverlay), 1);
}

TEST_F(ProtectionTest, BlockersAreNeverWornDown) {
    BuildBoard("A#B");
    GridCell* blocked = At(0, 1);
    CallCounter done;
    // The blocker is hit directly here and from both sides below. The direct hit must still call
    // back although it changes nothing.
    blocked->Blocked()->Hit(blocked, done.Make(now));
    for (int c : {0, 2})
        At(0, c)->CollectMatch(0, false, false, true, true, false, false, false, nullptr);
    Advance(0.5f);
    EXPECT_EQ(done.calls, 1);
    EXPECT_NE(blocked->Blocked(), nullptr);
    EXPECT_EQ(CountOf(kind::Blocker), 0);
}

TEST_F(ProtectionTest, RestoredProtectionPicksThePictureAndTheRemainingHits) {
    // The hits already taken are 3 - protection, held to 0..2: a protection of 2 gives 1 hit and
    // the picture net1, while 0 would give 3 and is held to 2. For the smallest int the plain
    // subtraction would overflow, so the value has to be limited first.
    struct Case {
        int protection;
        int hits;
        const char* picture;
    } const cases[] = {{3, 0, "net"},
                       {2, 1, "net1"},
                       {1, 2, "net2"},
                       // Stored values out of range are held to the object's hits.
                       {std::numeric_limits<int>::max(), 0, "net"},
                       {std::numeric_limits<int>::min(), 2, "net2"},
                       {0, 2, "net2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.protection);
        BuildBoard("a");
        OverlayObject* o = At(0, 0)->Overlay();
        o->SetProtection(c.protection);
        EXPECT_EQ(o->hits, c.hits);
        EXPECT_EQ(o->image, c.picture);
        // Deals all but one of the remaining hits: two for a count of 0, none for a count of 2.
        // The overlay must survive these and go with the next one.
        for (int i = 1; i < 3 - c.hits; ++i)
            At(0, 0)->SideHitOverlay(nullptr);
        EXPECT_NE(At(0, 0)->Overlay(), nullptr);
        At(0, 0)->SideHitOverlay(nullptr);
        Advance(0.1f);
        EXPECT_EQ(At(0, 0)->Overlay(), nullptr) << "gone after the hits it has left";
        TearDown();
        SetUp();
    }
}
