/*
 * Checks what a booster costs, which cells it takes and when it is refused, and also the shop that
 * sells boosters and the briefing where they are picked. A typical test paints a known 6 × 6
 * board, lets it settle, sets a count, clicks the footer button and taps a cell. The moment of
 * each check matters: right after the tap the cost shows, at the Fill state the targets have
 * counted the struck pieces but no refill has added to them, and after Settle() the board is at
 * rest. The shipped offers are tested without a scene.
 */
#include "BoardFlowFixture.h"
#include "board/objects/OverlayObject.h"
#include "platform/ui/Label.h"
#include "play/Booster.h"
#include "play/BoosterFunc.h"
#include "play/BoostersHolder.h"
#include "play/InGamePurchaser.h"
#include "ui/FooterBoosterHelper.h"
#include "ui/FooterGUIController.h"
#include "ui/MatchWindows.h"
#include "ui/MissionBoosterHelper.h"
#include "ui/PopUpsController.h"
#include "ui/ShopBoosterWindowController.h"

#include <map>
#include <set>
#include <string_view>

namespace {
// Object ids that Paint lays like piece kinds. The blocker takes the cell, while the chain lies
// over a piece that stays in it.
constexpr int Blocker = 100;
constexpr int Chain = 100000; // an overlay that blocks matches
} // namespace

// Boosters played on the real match scene: armed from the footer, applied by a tap on a cell.
class BoosterFlow : public BoardFlow {
  protected:
    // Needs a loaded scene, since the stock belongs to the player there. Throws when no booster
    // has the behaviour, so a renamed one fails with its name and not through a null. After the
    // scene is loaded again the booster has to be looked up anew.
    [[nodiscard]] static Booster& Stock(std::string_view behaviour) {
        for (const auto& b : MatchPlayer::Instance()->BoostHolder()->Boosters())
            if (b->bData.behaviourTemplate == behaviour) return *b;
        throw std::runtime_error("no booster " + std::string(behaviour));
    }
    // The booster's button in the footer.
    [[nodiscard]] static const UiElement& Button(Booster& b) {
        // The booster holds its button weakly, so a button that is gone gives null here and
        // becomes an exception.
        auto helper = std::dynamic_pointer_cast<FooterBoosterHelper>(b.footerBooster.lock());
        if (!helper) throw std::runtime_error("no footer button");
        return *helper->boosterButton;
    }
    // A plain 6 × 6 level that asks for many pieces of A, painted so that no line is ready and
    // one swap makes one (row 0).
    void PlayPlain(int moves = 10, int time = 0) {
        // 40 pieces of A are more than the 36 cells, so no single strike can win the level and end
        // the play under the test.
        MakeLevel(6, 6, moves, 40, time);
        Play();
        // Swapping (1, 2) with (0, 2) puts the third A next to the two in row 0. Several tests
        // rely on this very swap.
        Paint({{0, 0, A}, {0, 1, A}, {1, 2, A}});
        ASSERT_TRUE(Settle());
    }
    void Arm(Booster& b) {
        driver->Click(Button(b));
        driver->RunFrames(1);
    }
    // The kinds on the board, as a multiset.
    [[nodiscard]] std::multiset<int> Pieces() const {
        // Positions are dropped and cells without a piece, whose kind is 0, are skipped, so two
        // boards compare equal when they hold the same pieces in any layout.
        std::multiset<int> out;
        for (int r = 0; r < Grid().vertSize; ++r)
            for (int c = 0; c < Grid().horSize; ++c)
                if (int k = Kind(r, c)) out.insert(k);
        return out;
    }
    // The kinds held by the cells, as a multiset.
    [[nodiscard]] std::multiset<int> KindsOf(const std::set<std::pair<int, int>>& cells) const {
        std::multiset<int> out;
        for (const auto& [r, c] : cells)
            if (int k = Kind(r, c)) out.insert(k);
        return out;
    }
    // What the targets counted of each kind since `before` (every kind is a target of the
    // contract of PlayCounted).
    [[nodiscard]] std::multiset<int> CountedSince(const std::map<int, int>& before) const {
        std::multiset<int> out;
        // Inserts a kind once for each piece counted since: a counter that went from 4 to 7 adds
        // it three times. The result can then be compared directly with KindsOf(). A target
        // missing from the snapshot counts from 0.
        for (const auto& t : Board()->Targets)
            for (int n = t->CurrCount - (before.count(t->ID) ? before.at(t->ID) : 0); n > 0; --n)
                out.insert(t->ID);
        return out;
    }
    // A copy of the counters, to be taken before the strike and handed to CountedSince() after it.
    [[nodiscard]] std::map<int, int> Counts() const {
        std::map<int, int> out;
        for (const auto& t : Board()->Targets)
            out[t->ID] = t->CurrCount;
        return out;
    }
    // PlayPlain's board in a contract that counts every kind it collects, and is never done.
    void PlayCounted() {
        auto c = std::make_shared<MemoryContract>();
        // 500 of each kind is far beyond what one strike on 36 cells can collect, so the contract
        // stays open. It must be in place before PlayPlain(), which passes it to the scene while
        // loading.
        for (int id : {A, Pattern[0], Pattern[1], Pattern[2], Pattern[3]}) {
            c->elements.AddById(id, 60);
            c->toCollect.AddById(id, 500);
        }
        play.contract = c;
        PlayPlain();
    }
    // Taps the cell with the armed booster and runs until the booster hands the board back (its
    // emptied cells not yet refilled).
    void Strike(int row, int column) {
        // Stopping at the Fill state matters for the counts: once the cells refill, falling pieces
        // can form lines of their own and raise the counters further.
        driver->Tap(Cell(row, column));
        ASSERT_TRUE(driver->RunUntil([&] { return Board()->MbState == MatchBoardState::Fill; }, 300));
    }
    // Gives 0 for a kind that is no target, the same as for a target with nothing collected yet.
    [[nodiscard]] int Collected(int id) const {
        for (const auto& t : Board()->Targets)
            if (t->ID == id) return t->CurrCount;
        return 0;
    }
};

TEST_F(BoosterFlow, TheStockStoresEveryCountAtOnceAndRepairsABadStoredOne) {
    // Written before the scene loads, because the stock takes its counts from the store when it is
    // built. The key is a fixed prefix followed by the booster's id.
    store.SetInt("tvmatch_booster300003", -4);
    store.SetInt("tvmatch_booster300000", 2);
    PlayPlain();
    Booster& hammer = Stock("BoosterHammer");
    Booster& bomb = Stock("BoosterBomb");
    EXPECT_EQ(hammer.Count(), 0) << "a negative stored count reads as 0";
    EXPECT_EQ(store.GetInt("tvmatch_booster300003", -1), 0);
    EXPECT_EQ(bomb.Count(), 2);
    EXPECT_EQ(MatchPlayer::Instance()->BoostHolder()->Boosters().size(), catalogue->BoosterObjects().size());
    // 2 less 5 would be -3; the count stops at 0 and the store follows it at once.
    bomb.AddCount(-5);
    EXPECT_EQ(bomb.Count(), 0) << "never below 0";
    EXPECT_EQ(store.GetInt("tvmatch_booster300000", -1), 0);
    hammer.AddCount(3);
    EXPECT_EQ(store.GetInt("tvmatch_booster300003", -1), 3);
}

TEST_F(BoosterFlow, FooterClicksArmSwitchAndDisarm) {
    PlayPlain();
    Booster& bomb = Stock("BoosterBomb");
    Booster& hammer = Stock("BoosterHammer");
    Booster& wand = Stock("BoosterWand");
    bomb.SetCount(1);
    hammer.SetCount(1);
    auto* gui = MatchGUIController::Instance();

    Arm(bomb);
    EXPECT_TRUE(bomb.IsActive());
    EXPECT_TRUE(Alive(bomb.SceneObject)) << "its object waits at the footer";
    Arm(hammer);
    EXPECT_TRUE(hammer.IsActive()) << "another booster with a count takes over";
    EXPECT_FALSE(Alive(bomb.SceneObject));
    // The wand was given no count, so its button acts as a way to the shop, and the hammer armed
    // just before is let go.
    Arm(wand);
    EXPECT_EQ(Booster::ActiveBooster, nullptr) << "a button without a count disarms the armed one";
    EXPECT_TRUE(driver->RunUntil([&] { return gui->IsOpen("ShopBoosterWindow"); }, 30))
        << "and opens the shop";
    // A copy of the list, so that closing windows cannot disturb the loop.
    auto popups = gui->PopupsList();
    for (auto& w : popups)
        if (auto p = LockAlive(w)) p->CloseWindow();
    ASSERT_TRUE(driver->RunUntil([&] { return gui->HasNoPopUp(); }, 60));
    // The first click arms the hammer and the second takes it back. Neither touches its count,
    // which is still 1 below.
    Arm(hammer);
    Arm(hammer);
    EXPECT_EQ(Booster::ActiveBooster, nullptr) << "a second click disarms";
    EXPECT_EQ(bomb.Count(), 1);
    EXPECT_EQ(hammer.Count(), 1) << "arming spends nothing";
}

TEST_F(BoosterFlow, AreasOfTheGridKindsAtCornersAndLonePieces) {
    MakeLevel(6, 6, 10, 40);
    Play();
    // The blocker at (0, 1) and the chain at (1, 1) sit near one corner, so the same booster can
    // be measured with and without them in reach.
    Paint({{0, 1, Blocker}, {1, 1, Chain}}); // the chain keeps its piece under it
    ASSERT_TRUE(Settle());
    // The sizes follow from the grid: radius 2 at (2, 2) covers rows and columns 0 to 4, 25 cells
    // less the two obstacles, which gives 23. A row and a column share the hit cell, so the magnet
    // has 6 + 6 - 1 = 11 cells, less one obstacle. The pattern holds each kind nine times, and the
    // chained (1, 1) is of the same kind as (5, 5), which leaves the wand 8.
    struct Case {
        const char* kind;
        int row, column;
        int size;
        const char* why;
    } const cases[] = {
        {"BoosterBomb", 5, 5, 9, "a bomb of radius 2 in a corner"},
        {"BoosterBomb", 2, 2, 23, "the 5 x 5 square without the blocker and the chained piece"},
        {"BoosterExplosive", 5, 5, 4, "an explosive in a corner"},
        {"BoosterExplosive", 0, 0, 2, "the blocker and the chained piece are not matchable"},
        {"BoosterColorBomb", 3, 3, 1, "no neighbour of the same kind"},
        {"BoosterMagnet", 0, 0, 10, "row 0 without the blocker, and column 0"},
        {"BoosterMagnet", 1, 2, 10, "row 1 without the chained piece, and column 2"},
        {"BoosterWand", 5, 5, 8, "the nine pieces of its kind but the chained one"},
    };
    for (const auto& c : cases) {
        // The area is worked out from the grid alone, with nothing armed, tapped or spent.
        auto func = BoosterFunc::Create(c.kind);
        ASSERT_NE(func, nullptr);
        EXPECT_EQ(func->GetArea(&Cell(c.row, c.column)).Length(), c.size) << c.kind << ": " << c.why;
    }
    // Same kind around the hit piece: the colour bomb takes exactly those, hit cell first.
    Cell(2, 4).SetObject(Pattern[(3 + 2 * 3) % 4]);
    // (3 + 2 × 3) % 4 is 1, the pattern's kind at (3, 3), so both cells become diagonal neighbours
    // of the same kind. The piece at (1, 4) shares the kind too and touches (2, 4) but not (3, 3),
    // so a length of 3 also shows that the search does not spread from neighbour to neighbour.
    Cell(4, 2).SetObject(Pattern[(3 + 2 * 3) % 4]);
    const auto area = BoosterFunc::Create("BoosterColorBomb")->GetArea(&Cell(3, 3));
    ASSERT_EQ(area.Length(), 3);
    EXPECT_EQ(area.Cells[0], &Cell(3, 3));
}

TEST_F(BoosterFlow, ABombBoosterCollectsItsAreaCountsTargetsAndIsNoMove) {
    PlayCounted();
    // Three pieces of A in the corner area: the targets count them.
    Cell(4, 4).SetObject(A);
    Cell(5, 5).SetObject(A);
    Cell(3, 5).SetObject(A);
    ASSERT_TRUE(Settle());
    Booster& bomb = Stock("BoosterBomb");
    // Two in stock, so a second spending would show as 0.
    bomb.SetCount(2);
    const int moves = Board()->WinContr->MovesRest;
    std::set<std::pair<int, int>> square;
    // A radius of 2 around (5, 5) is cut by the edges to rows and columns 3 to 5.
    for (int r = 3; r < 6; ++r)
        for (int c = 3; c < 6; ++c)
            square.insert({r, c});
    // Read before the strike, while the pieces are still in their cells.
    const auto area = KindsOf(square);
    const auto before = Counts();
    Arm(bomb);
    driver->Tap(Cell(5, 5));
    EXPECT_EQ(bomb.Count(), 1) << "spent at the tap";
    ASSERT_TRUE(driver->RunUntil([&] { return Board()->MbState == MatchBoardState::Fill; }, 300));
    EXPECT_EQ(CountedSince(before), area) << "the corner's 3 x 3, every piece of it and nothing else";
    // Taken before the board settles, since lines formed by the refill may hold more pieces of A.
    const int collected = Collected(A) - before.at(A);
    ASSERT_TRUE(Settle());
    EXPECT_EQ(bomb.Count(), 1) << "spent once";
    EXPECT_EQ(Board()->WinContr->MovesRest, moves) << "a booster is never a move";
    EXPECT_EQ(collected, 3) << "the three pieces of A in the area";
    EXPECT_FALSE(Alive(bomb.SceneObject));
}

TEST_F(BoosterFlow, ATapOnACellTheBoosterCannotUseKeepsItArmedAndUnspent) {
    MakeLevel(6, 6, 10, 40);
    Play();
    Paint({{2, 2, Blocker}});
    ASSERT_TRUE(Settle());
    Booster& bomb = Stock("BoosterBomb");
    bomb.SetCount(1);
    Arm(bomb);
    // The tap lands on the blocker itself. The booster must neither strike nor be lost, and the
    // board must accept input again afterwards.
    driver->Tap(Cell(2, 2));
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(bomb.IsActive()) << "a blocked cell leaves it waiting";
    EXPECT_EQ(bomb.Count(), 1);
    EXPECT_NE(Cell(2, 2).Blocked(), nullptr);
    EXPECT_TRUE(Board()->WaitsForPlayer()) << "the board got its control back";
}

TEST_F(BoosterFlow, AHammerOnAChainedPieceSpendsItCracksTheChainAndLeavesThePiece) {
    MakeLevel(6, 6, 10, 40);
    Play();
    Paint({{3, 3, Chain}});
    ASSERT_TRUE(Settle());
    // Swaps the piece under the chain for an A once the board is at rest. The overlay stays, which
    // the next check makes sure of.
    Cell(3, 3).SetObject(A);
    ASSERT_NE(Cell(3, 3).Overlay(), nullptr);
    // Noted before the hit, as a strike takes one step of protection off and not the whole chain.
    const int protection = Cell(3, 3).Overlay()->Protection();
    Booster& hammer = Stock("BoosterHammer");
    hammer.SetCount(1);
    Arm(hammer);
    driver->Tap(Cell(3, 3));
    // An armed booster stays the active one until its work is over, so a null here marks the end
    // of the swing.
    ASSERT_TRUE(driver->RunUntil([&] { return Booster::ActiveBooster == nullptr; }, 300));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(hammer.Count(), 0);
    ASSERT_NE(Cell(3, 3).Overlay(), nullptr);
    EXPECT_EQ(Cell(3, 3).Overlay()->Protection(), protection - 1);
    EXPECT_EQ(Kind(3, 3), A) << "the piece stays under the chain";
}

TEST_F(BoosterFlow, TheWandCollectsEveryPieceOfTheKindAndTheMagnetItsRowAndColumn) {
    PlayCounted();
    Cell(0, 0).SetObject(A);
    Cell(5, 5).SetObject(A);
    Cell(2, 4).SetObject(A);
    ASSERT_TRUE(Settle());
    // Gathered from the settled board, so the pieces of A that PlayPlain() painted are in the set
    // as well as the three placed here.
    std::set<std::pair<int, int>> ofA;
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 6; ++c)
            if (Kind(r, c) == A) ofA.insert({r, c});
    ASSERT_GE(ofA.size(), 3u);
    const auto beforeWand = Counts();
    Booster& wand = Stock("BoosterWand");
    wand.SetCount(1);
    Arm(wand);
    Strike(5, 5);
    const std::vector<int> allOfA(ofA.size(), A);
    EXPECT_EQ(CountedSince(beforeWand), std::multiset<int>(allOfA.begin(), allOfA.end()))
        << "every piece of A on the board, and only those";
    EXPECT_EQ(wand.Count(), 0);
    // The wand must have finished before the next booster is armed.
    ASSERT_TRUE(driver->RunUntil([&] { return Booster::ActiveBooster == nullptr; }, 300));
    ASSERT_TRUE(Settle());

    Booster& magnet = Stock("BoosterMagnet");
    magnet.SetCount(1);
    // Paints the whole board afresh. The two pieces of A lie in column 3 and in row 4, away from
    // the hit cell (4, 3) where the lines cross.
    Paint({{0, 3, A}, {4, 0, A}});
    ASSERT_TRUE(Settle());
    std::set<std::pair<int, int>> cross;
    // The set keeps the crossing cell (4, 3) once, so it ends with 11 cells and not 12.
    for (int i = 0; i < 6; ++i) {
        cross.insert({4, i});
        cross.insert({i, 3});
    }
    const auto area = KindsOf(cross);
    const auto before = Counts();
    Arm(magnet);
    Strike(4, 3);
    EXPECT_EQ(CountedSince(before), area) << "the whole row and column of the hit cell";
    EXPECT_EQ(Collected(A) - before.at(A), 2) << "both pieces of A on the row and the column";
    ASSERT_TRUE(driver->RunUntil([&] { return Booster::ActiveBooster == nullptr; }, 300));
}

TEST_F(BoosterFlow, InstantBoostersActAtOnceAndAreSpentEvenWithoutEffect) {
    PlayPlain(10);
    Booster& time = Stock("BoosterTimePlus");
    Booster& moves = Stock("BoosterMovePlus5");
    time.SetCount(1);
    moves.SetCount(1);
    const int left = Board()->WinContr->MovesRest;
    // Arming is the whole use of these two: no cell is tapped, and the booster is already inactive
    // after the click. On a level limited by moves the extra time has nothing to act on, yet it is
    // spent.
    Arm(time);
    EXPECT_EQ(time.Count(), 0) << "spent on a move level all the same";
    EXPECT_EQ(Board()->WinContr->MovesRest, left);
    EXPECT_EQ(Booster::ActiveBooster, nullptr);
    Arm(moves);
    EXPECT_EQ(moves.Count(), 0);
    EXPECT_EQ(Board()->WinContr->MovesRest, left + 5);
}

TEST_F(BoosterFlow, AddMovesOnATimedLevelAddsFiveAndAddTimeThirtySeconds) {
    PlayPlain(10, 60);
    ASSERT_TRUE(Board()->WinContr->IsTimeLevel);
    Booster& time = Stock("BoosterTimePlus");
    Booster& moves = Stock("BoosterMovePlus5");
    time.SetCount(1);
    moves.SetCount(1);
    // Both values are noted before arming. The check on the time accepts 28 s more and not the
    // full 30, because the countdown goes on while the frames run.
    const int rest = Board()->WinContr->TimeRest;
    const int movesRest = Board()->WinContr->MovesRest;
    Arm(time);
    // The shown rest follows the countdown's next tick.
    EXPECT_TRUE(driver->RunUntil([&] { return Board()->WinContr->TimeRest >= rest + 28; }, 60))
        << Board()->WinContr->TimeRest << " s left of " << rest;
    Arm(moves);
    EXPECT_EQ(Board()->WinContr->MovesRest, movesRest + 5);
}

TEST_F(BoosterFlow, TheShuffleKeepsThePiecesAndLocksTheBoardUntilItSettles) {
    PlayPlain();
    Booster& shuffle = Stock("BoosterShuffle");
    shuffle.SetCount(1);
    // Two records of the board before the shuffle: the bag of pieces must come out equal, the
    // layout by cell must not.
    const auto before = Pieces();
    std::vector<int> layout;
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 6; ++c)
            layout.push_back(Kind(r, c));
    Arm(shuffle);
    EXPECT_EQ(shuffle.Count(), 0);
    EXPECT_FALSE(Board()->WaitsForPlayer()) << "no booster or swap while the pieces jump";
    Booster& bomb = Stock("BoosterBomb");
    bomb.SetCount(1);
    // Calls the handler directly rather than clicking, so the refusal tested is the booster's own
    // and does not depend on the button taking the press.
    bomb.FooterClickEventHandler();
    EXPECT_FALSE(bomb.IsActive()) << "refused while the board moves";
    EXPECT_EQ(bomb.Count(), 1) << "and not spent";
    // When the pieces have landed, before anything is collected: the same pieces, mixed.
    ASSERT_TRUE(driver->RunUntil([&] { return Grid().NoPhys(); }, 120));
    // Checked before Settle(), because the mixed pieces may form lines that the board then
    // collects and refills.
    EXPECT_EQ(Pieces(), before) << "every piece kept, none added";
    std::vector<int> mixed;
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 6; ++c)
            mixed.push_back(Kind(r, c));
    EXPECT_NE(mixed, layout) << "and moved";
    ASSERT_TRUE(Settle());
    bomb.FooterClickEventHandler();
    EXPECT_TRUE(bomb.IsActive()) << "accepted once the board waits again";
}

TEST_F(BoosterFlow, ATapWhileTheBoardStillFallsIsRefusedAndTheBoosterKept) {
    PlayPlain();
    Booster& bomb = Stock("BoosterBomb");
    bomb.SetCount(1);
    Arm(bomb);
    ASSERT_TRUE(bomb.IsActive());
    // Empty a column: pieces fall into it for several frames.
    for (int r = 0; r < 6; ++r)
        Cell(r, 0).DestroyGridObjects();
    // Two frames start the fall without ending it. The next check guards this premise: if the
    // board were already at rest, the tap would be a valid strike and the test would prove
    // nothing.
    driver->RunFrames(2);
    ASSERT_FALSE(Grid().NoPhys() && Grid().GetFreeCells(true).empty()) << "the column is still filling";
    // The tapped cell is outside the emptied column, so the refusal comes from the state of the
    // board and not from a missing piece.
    driver->Tap(Cell(3, 3));
    EXPECT_EQ(bomb.Count(), 1);
    ASSERT_TRUE(Settle());
    EXPECT_TRUE(bomb.IsActive()) << "still armed, not lost";
    EXPECT_EQ(bomb.Count(), 1) << "and not spent";
}

TEST_F(BoosterFlow, BuyingWithExactlyThePriceLeavesNoDiamonds) {
    PlayPlain();
    auto* shop = InGamePurchaser::Instance();
    ASSERT_NE(shop, nullptr);
    auto* player = MatchPlayer::Instance();
    Booster& hammer = Stock("BoosterHammer");
    const auto* product = shop->ProductFor(hammer.bData.id);
    ASSERT_NE(product, nullptr);
    const int price = static_cast<int>(product->thingPrice);
    // One below the price and then exactly the price, to pin the comparison at its edge: the price
    // itself is enough and leaves 0.
    player->SetDiamondsCount(price - 1);
    product->clickEvent();
    EXPECT_EQ(hammer.Count(), 0) << "one diamond short buys nothing";
    EXPECT_EQ(player->Diamonds(), price - 1);
    player->SetDiamondsCount(price);
    product->clickEvent();
    EXPECT_EQ(hammer.Count(), product->thingCount);
    EXPECT_EQ(player->Diamonds(), 0);
    // With 100 diamonds the price of 1 is no obstacle, so the id alone decides. The list covers
    // text, zero, a negative number, a number of no booster, and 300003x, whose leading digits
    // name a real one and which std::stoi would accept.
    player->SetDiamondsCount(100);
    for (const char* bad : {"", "abc", "0", "-3", "300003x", "299999"})
        shop->BuyBoosterID(bad, "bad", 1, 1);
    EXPECT_EQ(player->Diamonds(), 100) << "an id that names no booster changes nothing";
}

TEST(ShopProducts, EveryShippedOfferSellsABoosterOfTheCatalogue) {
    std::string error;
    auto loaded = ContentLoader::Load(AssetRoot());
    ASSERT_TRUE(loaded) << loaded.error;
    auto products =
        InGamePurchaser::Load(ContentPath("shop_products.json"), "content/shop_products.json", error);
    ASSERT_TRUE(products) << error;
    const auto& set = *loaded.content->GOSet();
    // Checked in both directions: each booster of the catalogue needs an offer here, and the loop
    // further down wants each offer to name a booster of the catalogue at a price above 0.
    for (const auto& record : set.BoosterObjects()) {
        const bool sold = std::any_of(products->begin(), products->end(), [&](const auto& p) {
            return p.kProductID == std::to_string(record.id);
        });
        EXPECT_TRUE(sold) << record.behaviourTemplate << " has no offer";
    }
    for (const auto& p : *products) {
        EXPECT_NE(set.GetBoosterObject(std::stoi(p.kProductID)), nullptr) << p.name;
        EXPECT_GT(p.thingPrice, 0) << p.name;
    }
    // Texts the parser must refuse, each with the word its message has to contain, so that whoever
    // edits the offers learns which field is at fault. They cover a wrong top level, an unknown
    // key, a missing name, a count of 0 and a negative price.
    struct Case {
        const char* text;
        const char* field;
    } const bad[] = {
        {"[]", "object"},
        {R"({"products": [{"name": "a", "kProductID": "1", "thingCount": 1, "thingPrice": 1, "price": 2}]})",
         "price"},
        {R"({"products": [{"kProductID": "300000", "thingCount": 1, "thingPrice": 1}]})", "name"},
        {R"({"products": [{"name": "a", "kProductID": "300000", "thingCount": 0, "thingPrice": 1}]})",
         "thingCount"},
        {R"({"products": [{"name": "a", "kProductID": "300000", "thingCount": 1, "thingPrice": -1}]})",
         "thingPrice"},
    };
    for (const auto& c : bad) {
        // Cleared so that a message from the case before cannot satisfy the search.
        error.clear();
        EXPECT_FALSE(InGamePurchaser::Parse(c.text, "shop.json", error)) << c.text;
        EXPECT_NE(error.find(c.field), std::string::npos) << error;
    }
}

// One arming strikes one cell: a pause or a trip to the background in the middle of the swing
// gives the board back its locked controls, so a second tap, another booster's button and a swipe
// all wait for the hammer to finish.
TEST_F(BoosterFlow, OneArmingStrikesOneCellAcrossAPauseOrAFocusLoss) {
    struct Case {
        const char* why;
        InputKind first, second;
    } const cases[] = {
        {"Escape twice", InputKind::Back, InputKind::Back},
        {"focus lost and back", InputKind::FocusLost, InputKind::FocusGained},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Loads the scene again for each case, so the boosters are looked up and their counts set
        // anew below.
        PlayPlain();
        // One A under the hammer and one at the second tap: a second strike would raise the
        // collected number from 1 to 2.
        Cell(3, 3).SetObject(A);
        Cell(4, 4).SetObject(A);
        ASSERT_TRUE(Settle());
        Booster& hammer = Stock("BoosterHammer");
        Booster& bomb = Stock("BoosterBomb");
        // A stock of 3 keeps a second arming or strike possible, so it is the lock that is tested
        // and not an empty count.
        hammer.SetCount(3);
        bomb.SetCount(1);
        const int moves = Board()->WinContr->MovesRest;
        const int before = Collected(A);
        Arm(hammer);
        driver->Tap(Cell(3, 3));
        ASSERT_EQ(hammer.Count(), 2);
        engine->GetInput().Inject(c.first);
        driver->RunFrames(12); // the pause window's entrance, if one opens
        engine->GetInput().Inject(c.second);
        driver->RunFrames(2);
        // Without this the test could pass for the wrong reason, as a hammer that had already
        // finished would leave nothing to protect.
        ASSERT_TRUE(hammer.Working()) << "the hammer still swings";
        driver->Tap(Cell(4, 4));
        driver->Click(Button(bomb));
        // This swap would complete row 0, so if it were taken it would cost a move and add three
        // pieces of A to the count.
        driver->Swipe(Cell(1, 2), Cell(0, 2));
        ASSERT_TRUE(driver->RunUntil([&] { return Booster::ActiveBooster == nullptr; }, 300));
        ASSERT_TRUE(Settle());
        EXPECT_EQ(hammer.Count(), 2) << "spent once";
        EXPECT_EQ(Collected(A) - before, 1) << "one cell struck, no swap taken";
        EXPECT_EQ(Board()->WinContr->MovesRest, moves) << "the swipe was refused";
        EXPECT_EQ(bomb.Count(), 1);
        EXPECT_FALSE(bomb.IsActive()) << "the bomb's button did not take over";
        // A scale of 1 shows that the second event did not leave the game paused.
        EXPECT_EQ(Time::timeScale(), 1);
        EXPECT_TRUE(MatchGUIController::Instance()->HasNoPopUp()) << "no pause window under a booster";
    }
}

// Two clicks on Buy five frames apart are one press: one purchase.
TEST_F(BoosterFlow, ADoubleClickOnBuyBuysOnce) {
    PlayPlain();
    auto* player = MatchPlayer::Instance();
    // 20 diamonds have to cover two purchases, since the last check expects the later click to
    // succeed.
    player->SetDiamondsCount(20);
    Booster& bomb = Stock("BoosterBomb");
    bomb.SetCount(0);
    MatchGUIController::Instance()->ShowInGameShopBooster(std::to_string(bomb.bData.id));
    ShopBoosterWindowController* shop = nullptr;
    // The window is found only once its entrance has ended, so the first click cannot fall into
    // the animation. The lambda also stores the pointer used from here on.
    ASSERT_TRUE(
        driver->RunUntil([&] { return (shop = OpenWindow<ShopBoosterWindowController>()) != nullptr; }, 60));
    ASSERT_FALSE(shop->lines.empty());
    ::Button& buy = *shop->lines.front()->buyButton;
    const int price = shop->lines.front()->price;
    driver->Click(buy);
    driver->RunFrames(3);
    driver->Click(buy);
    driver->RunFrames(2);
    const auto* product = InGamePurchaser::Instance()->ProductFor(bomb.bData.id);
    EXPECT_EQ(bomb.Count(), product->thingCount) << "bought once";
    EXPECT_EQ(player->Diamonds(), 20 - price);
    // Ten more frames are enough for the button to take a new press.
    driver->RunFrames(10);
    driver->Click(buy);
    EXPECT_EQ(bomb.Count(), 2 * product->thingCount) << "a later click buys again";
}

// Boosters picked in the briefing: a tap picks one that is owned (and frames it), a second drops
// the pick, one not owned cannot be picked and its "+" opens the shop; a won play clears the picks.
TEST_F(BoosterFlow, TheBriefingPicksOwnedBoostersAndAWinClearsThePicks) {
    store.SetInt("tvmatch_booster300000", 2);
    // One move and three pieces of A: the single swipe at the end both wins the level and uses up
    // its moves.
    MakeLevel(6, 6, 1, 3);
    // Has to be set before Play(), which passes it on while loading the scene.
    showMission = true;
    Play();
    MissionWindow* mission = nullptr;
    ASSERT_TRUE(driver->RunUntil([&] { return (mission = OpenWindow<MissionWindow>()) != nullptr; }, 60));
    // Finds a booster's entry in the briefing by comparing booster pointers, and gives null when
    // the window has none for it.
    auto helperOf = [&](Booster& b) -> MissionBoosterHelper* {
        MissionBoosterHelper* found = nullptr;
        mission->Visit([&](Node& n) {
            if (auto* h = dynamic_cast<MissionBoosterHelper*>(&n); h && h->booster == &b) found = h;
        });
        return found;
    };
    Booster& bomb = Stock("BoosterBomb");
    Booster& hammer = Stock("BoosterHammer");
    ASSERT_EQ(bomb.Count(), 2);
    ASSERT_EQ(hammer.Count(), 0);
    auto* bombButton = helperOf(bomb);
    auto* hammerButton = helperOf(hammer);
    ASSERT_NE(bombButton, nullptr);
    ASSERT_NE(hammerButton, nullptr);
    EXPECT_EQ(bombButton->boosterCounter->text, "2");
    driver->Click(*bombButton->boosterButton);
    EXPECT_TRUE(bomb.Use);
    EXPECT_TRUE(bombButton->pickedFrame->ActiveSelf());
    // The pauses between clicks keep them separate presses, since clicks a few frames apart on a
    // button can count as one.
    driver->RunFrames(10);
    driver->Click(*bombButton->boosterButton);
    EXPECT_FALSE(bomb.Use) << "a second tap drops the pick";
    driver->RunFrames(10);
    driver->Click(*hammerButton->boosterButton);
    EXPECT_FALSE(hammer.Use) << "none owned: nothing to pick";
    driver->RunFrames(10);
    // Picked again so that the win has a pick to clear; without it the check at the end would hold
    // trivially.
    driver->Click(*bombButton->boosterButton);
    ASSERT_TRUE(bomb.Use);
    driver->RunFrames(10);
    driver->Click(*hammerButton->shopButton);
    EXPECT_TRUE(
        driver->RunUntil([] { return MatchGUIController::Instance()->IsOpen("ShopBoosterWindow"); }, 30));
    // Walks over a copy of the list and closes the shop alone, as the briefing beneath it is still
    // needed for its play button.
    for (auto& w : std::vector(MatchGUIController::Instance()->PopupsList()))
        if (auto p = LockAlive(w); p && p->Name() == "ShopBoosterWindow") p->CloseWindow();
    driver->RunFrames(20);
    driver->Click(*mission->playButton);
    ASSERT_TRUE(driver->RunUntil([] { return MatchGUIController::Instance()->HasNoPopUp(); }, 60));
    ASSERT_TRUE(Settle());
    EXPECT_EQ(bomb.Count(), 2) << "a pick spends nothing";
    // Painted after the briefing has closed and the board has settled, so the winning swap is sure
    // to be there.
    Paint({{0, 0, A}, {0, 1, A}, {1, 2, A}});
    ASSERT_TRUE(Settle());
    driver->Swipe(Cell(1, 2), Cell(0, 2));
    ASSERT_TRUE(driver->RunUntil([&] { return Board()->WinContr->Result == GameResult::Win; }, 300))
        << Board()->WinContr->MovesRest << " moves left, " << Collected(A) << " collected, "
        << static_cast<int>(Board()->WinContr->Result);
    EXPECT_FALSE(bomb.Use) << "the win clears the picks";
    LooseWindow loose;
    int rowButtons = 0;
    // Adds 1 for each node that is a booster entry, as the comparison turns into 0 or 1. The
    // window is built on its own here, without being opened through the controller.
    loose.Visit([&](Node& n) { rowButtons += dynamic_cast<MissionBoosterHelper*>(&n) != nullptr; });
    EXPECT_EQ(rowButtons, static_cast<int>(catalogue->BoosterObjects().size()))
        << "the failure window offers them too";
}
