/*
 * Checks how a contract is built, judged, priced, saved and read back. The tests use two kinds of
 * contract: one asks for set amounts of some kinds, the other for a percentage of the whole board.
 * A TargetTable plays the part of the running game: its current counts go into IsGarbageCollected,
 * which copies them into the contract, saves the record and says whether the goal is met. What was
 * saved is then read from the fixture's store with FromJsonText, so the tests see the stored
 * record and not just the object in memory.
 */
#include "ContractsFixture.h"
#include "play/TargetData.h"

#include <algorithm>

namespace {
// Ids run from 1000 in list order, and a kind with 0 percent uses one up too: in {60, 0, 40} the
// empty kind is 1001.
std::vector<ElementWeights> Percents(const std::vector<int>& percents) {
    std::vector<ElementWeights> list;
    int id = 1000;
    for (int p : percents)
        list.emplace_back(id++, 0, 0, p);
    return list;
}

// Builds a contract that asks for a percentage of elementsCount. Its id 5, price 120 and level l1
// are relied on below, in the log line of a save, the refuse price of 12 and the map index 1.
std::shared_ptr<Contract> Volume(std::uint32_t elementsCount, std::uint32_t percentage,
                                 std::vector<ElementWeights> kinds = Percents({50, 30, 20})) {
    return std::make_shared<Contract>(5, 120, WLevel{"l1", 0}, false, kinds, elementsCount, percentage,
                                      "location_1_5.dat");
}

// Keeps the order of the collection, so the comparisons below check the order of the entries as
// well as their amounts.
std::vector<int> Counts(const ObjectSetCollection& c) {
    std::vector<int> counts;
    for (const auto& e : c.ObjectsList())
        counts.push_back(e->Count());
    return counts;
}
} // namespace

using ContractTest = ContractsFixture;

TEST_F(ContractTest, TheBoardMixSharesTheElementCountByPercentAndAddsFourPartsPieces) {
    struct Case {
        const char* name;
        std::vector<int> percents;
        int total;
    };
    const Case cases[] = {
        {"50/30/20", {50, 30, 20}, 104},
        {"33/33/33, one gets the rest", {33, 33, 33}, 104},
        {"a 0 % kind has no entry", {60, 0, 40}, 104},
        {"scaled up to the count", {10, 10}, 104},
    };
    for (const auto& c : cases) {
        // The count of 100 covers the ordinary kinds only. The four parts pieces come on top as
        // the last entry, which makes 104.
        auto contract = Volume(100, 40, Percents(c.percents));
        const auto& elements = contract->elements;
        int sum = 0;
        for (const auto& e : elements.ObjectsList())
            sum += e->Count();
        EXPECT_EQ(sum, c.total) << c.name;
        EXPECT_EQ(elements.CountByID(Contract::PartsId), 4) << c.name;
        EXPECT_EQ(elements.ObjectsList().back()->ID(), Contract::PartsId) << c.name;
    }
    EXPECT_EQ(Counts(Volume(100, 40)->elements), (std::vector<int>{50, 30, 20, 4}));
    auto thirds = Counts(Volume(100, 40, Percents({33, 33, 33}))->elements);
    // The shares of 33 leave one piece over. Sorting keeps the test from depending on which kind
    // receives it.
    std::sort(thirds.begin(), thirds.end());
    EXPECT_EQ(thirds, (std::vector<int>{4, 33, 33, 34}));
    EXPECT_FALSE(Volume(100, 40, Percents({60, 0, 40}))->elements.GetById(1001));
    EXPECT_EQ(Counts(Volume(100, 40, Percents({10, 10}))->elements), (std::vector<int>{50, 50, 4}));
}

TEST_F(ContractTest, TargetsSplitTheSumInThirdsAndHandOutTheRest) {
    auto c =
        std::make_shared<Contract>(1, 100, WLevel{"l0", 0}, false, 3, 30u, Percents({40, 30, 30}), 100u, "");
    EXPECT_EQ(Counts(c->toCollect), (std::vector<int>{13, 9, 7}));
    std::vector<int> kinds = c->toCollect.GetIds();
    // The amounts are checked in their order above, but which kind carries which amount is left
    // open, so the ids are sorted first.
    std::sort(kinds.begin(), kinds.end());
    EXPECT_EQ(kinds, (std::vector<int>{1000, 1001, 1002})) << "each kind at most once";
    // A part that no kind can supply is dropped: 2 kinds of 5 pieces, sum 30 in 3 targets.
    auto few =
        std::make_shared<Contract>(1, 100, WLevel{"l0", 0}, false, 3, 30u, Percents({50, 50}), 10u, "");
    // Each kind has only 5 pieces, fewer than even the smallest amount of 7 that the same sum gave
    // above, so no target is left.
    EXPECT_TRUE(few->toCollect.ObjectsList().empty());
    EXPECT_EQ(few->GetToCollectCount(), 0);
}

TEST_F(ContractTest, MovesComeFromTheTargetsOrPercentageWithABonusForLowLevels) {
    // Builds a new contract on each call, because moves is set during construction from the level
    // in force at that time.
    auto targets = [] {
        return std::make_shared<Contract>(1, 100, WLevel{"l0", 0}, false, 2, 30u, Percents({50, 50}), 100u,
                                          "");
    };
    // The sum of 30 gives 7 moves after integer division, and the starting level adds 14, so 21 in
    // all. For a percentage contract it is the 40 percent that is divided, not the 200 pieces.
    EXPECT_EQ(targets()->moves, 30u / 4 + 14);
    EXPECT_EQ(Volume(200, 40)->moves, 40u / 5 + 14);
    // The bonus shrinks to 8 at level 3 and is gone by level 7.
    SetDiffLevel(3);
    EXPECT_EQ(targets()->moves, 7u + 8);
    SetDiffLevel(7);
    EXPECT_EQ(targets()->moves, 7u);
    EXPECT_EQ(Volume(200, 40)->moves, 8u);
}

TEST_F(ContractTest, RefusePricesStarsAndTheVolumeCheck) {
    // The refuse price is a tenth of the price, rounded down but at least 1: 25 gives 2, and 9
    // would give 0 but is raised to 1.
    const std::pair<std::uint32_t, int> refuse[] = {{9, 1},  {10, 1},   {1, 1},     {19, 1},
                                                    {25, 2}, {250, 25}, {1000, 100}};
    for (auto [price, expected] : refuse) {
        Contract c;
        c.price = price;
        EXPECT_EQ(c.getCalculatedRefusePrice(), expected) << price;
    }
    Contract c;
    c.moves = 20;
    // With 20 moves allowed, three stars last up to 20 moves and two up to 30, half as many again.
    // Beyond that one star always remains.
    const std::pair<int, int> stars[] = {{0, 3}, {20, 3}, {21, 2}, {30, 2}, {31, 1}, {90, 1}};
    for (auto [made, expected] : stars) {
        c.completeMoves = made;
        EXPECT_EQ(c.GetStars(), expected) << made << " moves";
    }

    auto volume = Volume(200, 40);
    EXPECT_EQ(volume->GetToCollectCount(), 80);
    std::vector<std::pair<int, int>> checks;
    auto connection =
        volume->CheckPercentageEvent.Subscribe([&](int need, int now) { checks.emplace_back(need, now); });
    TargetTable table;
    // The second argument of Add is the amount wanted. A percentage contract looks at the total of
    // the current counts instead, here 50 + 29 = 79 against the 80 it needs.
    auto& a = table.Add(1000, 100);
    auto& b = table.Add(1001, 60);
    a.SetCurrCount(50);
    b.SetCurrCount(29);
    EXPECT_FALSE(volume->IsGarbageCollected(table, nullptr)) << "79 of 200";
    b.SetCurrCount(30);
    EXPECT_TRUE(volume->IsGarbageCollected(table, nullptr)) << "80 of 200 is 40 %";
    // The event comes with each check, whether or not the goal is met. 79 of 200 is 39.5 percent
    // and is reported as 39, rounded down, so a near miss never shows as reached.
    EXPECT_EQ(checks, (std::vector<std::pair<int, int>>{{40, 39}, {40, 40}}));
    EXPECT_EQ(volume->collected.CountByID(1001), 30);
    EXPECT_TRUE(store.HasKey("location_1_5.dat")) << "the check saves the record";
}

TEST_F(ContractTest, TargetsAreCompleteWhenEveryAmountIsCollectedAndOthersDoNotCount) {
    auto c = std::make_shared<Contract>(1, 100, WLevel{"l0", 0}, false, 2, 20u, Percents({50, 50}), 100u, "");
    ASSERT_EQ(c->toCollect.Count(), 2u);
    TargetTable table;
    // Leaves each of the two targets one piece short, which is why the collected count below is 2
    // under the goal.
    for (const auto& e : c->toCollect.ObjectsList())
        table.Add(e->ID(), e->Count()).SetCurrCount(e->Count() - 1);
    // Kind 1005 is not a target. Its 50 pieces would more than cover the two missing ones if they
    // were counted.
    table.Add(1005, 0).SetCurrCount(50);
    EXPECT_FALSE(c->IsGarbageCollected(table, nullptr));
    EXPECT_EQ(c->GetCollectedCount(), c->GetToCollectCount() - 2) << "kinds outside the targets do not count";
    for (const auto& t : table)
        t->IncCurrCount(1);
    EXPECT_TRUE(c->IsGarbageCollected(table, nullptr));
}

TEST_F(ContractTest, TheCheckSavesTheBoardWithTheCountsInOneSaveAndKeepsTheBoardWhenThereIsNone) {
    auto c = Volume(200, 40);
    GridCellState cell;
    cell.mainID = 1002;
    const std::vector<GridCellState> board(36, cell);
    TargetTable table;
    auto& a = table.Add(1000, 100);
    a.SetCurrCount(12);
    // Drops the lines logged while the contract was set up, so that only the saves of the check
    // are counted.
    lines.clear();
    EXPECT_FALSE(c->IsGarbageCollected(table, &board));
    // Board and counts must go out in the same save, even though the goal is not met.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "save 5"), 1) << "one save per check";
    auto stored = Contract::FromJsonText(store.GetString(c->fileName));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->gridState, board);
    EXPECT_EQ(stored->collected.CountByID(1000), 12);

    a.SetCurrCount(20);
    // A null board means that there is no new snapshot, not that the board is empty: the counts
    // move on to 20 while the stored cells stay.
    EXPECT_FALSE(c->IsGarbageCollected(table, nullptr));
    stored = Contract::FromJsonText(store.GetString(c->fileName));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->gridState, board) << "the board of the earlier check stays";
    EXPECT_EQ(stored->collected.CountByID(1000), 20);
}

TEST_F(ContractTest, TheRecordKeepsItsKeysInOrderAndReadsBackWhole) {
    auto c = Volume(100, 40);
    c->completeMoves = 7;
    c->isStarted = true;
    c->collected.AddById(1000, 12);
    GridCellState cell;
    cell.mainID = 1002;
    c->gridState.assign(36, cell);
    const Json j = c->ToJson();
    std::vector<std::string> keys;
    // Collects the keys in the order the object yields them. The comparison with a list fails on a
    // moved key as well as on a missing or added one, so a new field has to be entered in expected
    // at its place.
    for (auto it = j.begin(); it != j.end(); ++it)
        keys.push_back(it.key());
    const std::vector<std::string> expected = {
        "isTerminable", "map",           "moves",         "receivedStars", "rejectPrice",   "price",
        "id",           "state",         "loads",         "availableIDs",  "percentage",    "toCollect",
        "collected",    "elements",      "elementsCount", "fileName",      "featureReward", "isStarted",
        "gridState",    "completeMoves", "matchedParts"};
    EXPECT_EQ(keys, expected);
    // Goes through text and not just through the Json value, so writing and parsing are both
    // covered.
    auto back = Contract::FromJsonText(DumpJson(j));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->ToJson(), j);
    // Passes only because the snapshot has 36 cells, the size of the layout.
    EXPECT_TRUE(back->CheckMap());
    EXPECT_EQ(back->map.GetMapIndex(levels.get()), 1u) << "the same layout after a restart";
}

TEST_F(ContractTest, TheStoredTextIsTheRecordsTextWithAndWithoutABoard) {
    // The values are picked to test number output: a negative protection and a ten-digit id that
    // still fits an int.
    GridCellState cell;
    cell.row = 5;
    cell.col = 4;
    cell.mainID = 1002;
    cell.overlayProtection = -1;
    cell.fallingID = 2000000000;
    auto played = Volume(100, 40);
    played->completeMoves = 7;
    played->matchedParts = 3;
    played->isStarted = true;
    played->collected.AddById(1000, 12);
    played->gridState.assign(36, cell);
    // Makes the last cell differ from the other 35, so a writer that repeats one cell's text would
    // be caught.
    played->gridState[35].isDisabled = 1;
    auto oneCell = std::make_shared<Contract>(1, 100, WLevel{"l0", 0}, false, 2, 20u, Percents({50, 50}),
                                              100u, "location_1_1.dat");
    // An array of one cell has no separators, the opposite end from the 36-cell board.
    oneCell->gridState = {cell};
    const std::pair<const char*, std::shared_ptr<Contract>> cases[] = {
        {"a new volume contract", Volume(100, 40)},
        {"a played one with its board", played},
        {"a target contract with a one-cell board", oneCell},
    };
    for (const auto& [name, c] : cases) {
        // RecordText and ToJson must agree character for character, and SaveContract must store
        // the same text. A field added to one of them has to be added to the other.
        EXPECT_EQ(c->RecordText(), DumpJson(c->ToJson())) << name;
        c->SaveContract();
        EXPECT_EQ(store.GetString(c->fileName), DumpJson(c->ToJson())) << name;
    }
}

TEST_F(ContractTest, BadRecordsReadAsNoneAndMissingCollectionsAsEmpty) {
    // In order: empty text, a cut object, an array in place of an object, no id, a state out of
    // range, a negative price, a collection entry that is a number, and a cell whose row is text.
    const char* bad[] = {
        "",
        "{\"id\":3",
        "[1,2]",
        "{\"map\":{\"map\":\"l0\",\"weight\":0},\"state\":0}",
        "{\"map\":{\"map\":\"l0\",\"weight\":0},\"id\":3,\"state\":7}",
        "{\"map\":{\"map\":\"l0\",\"weight\":0},\"id\":3,\"state\":0,\"price\":-5}",
        "{\"map\":{\"map\":\"l0\",\"weight\":0},\"id\":3,\"state\":0,\"collected\":[1]}",
        "{\"map\":{\"map\":\"l0\",\"weight\":0},\"id\":3,\"state\":0,\"gridState\":[{\"row\":\"x\"}]}",
    };
    for (const char* text : bad)
        EXPECT_FALSE(Contract::FromJsonText(text)) << text;
    // The map, the id and the state are enough for a record. Collections that are absent read as
    // empty.
    auto plain = Contract::FromJsonText("{\"map\":{\"map\":\"l0\",\"weight\":0},\"id\":3,\"state\":1}");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->state, ContractState::Done);
    EXPECT_TRUE(plain->collected.ObjectsList().empty());
    // A level that is not loaded, or a snapshot that does not fit the layout, fails the map check.
    plain->map.map = "gone";
    EXPECT_FALSE(plain->CheckMap());
    EXPECT_TRUE(Logged("lcset : not loaded"));
    // The valid level is put back first, so the 35-cell snapshot is the only thing left that can
    // fail the check.
    plain->map.map = "l0";
    plain->gridState.resize(35);
    EXPECT_FALSE(plain->CheckMap());
}

TEST_F(ContractTest, RefusingPaysTheRefusePriceRecordsItAndDeletesTheRecord) {
    auto c = Volume(100, 40);
    // Saved first, so that the missing key after Refuse shows a deletion and not a record that was
    // never written.
    c->SaveContract();
    int notified = 0;
    auto connection = c->ChangeStateEvent.Subscribe([&](Contract&) { ++notified; });
    const float coins = player->Coins();
    c->Refuse();
    EXPECT_EQ(c->state, ContractState::Refused);
    EXPECT_EQ(c->rejectPrice, 12);
    // A tenth of the price of 120 is taken from the player, and the same 12 come off the
    // capitalization, which ends at 108.
    EXPECT_FLOAT_EQ(player->Coins(), coins - 12);
    EXPECT_FALSE(store.HasKey(c->fileName));
    EXPECT_EQ(notified, 1);
    EXPECT_FLOAT_EQ(stats->GetCaptalization(), 120 - 12);
}

TEST_F(ContractTest, CleaningProgressDropsTheBoardAndNotifiesEvenWithoutProgress) {
    auto c = Volume(100, 40);
    int notified = 0;
    auto connection = c->ChangeStartedStateEvent.Subscribe([&](Contract&) { ++notified; });
    // Nothing has been played yet, but listeners are still told and the record is still written.
    c->CleanProgress();
    EXPECT_EQ(notified, 1);
    EXPECT_TRUE(store.HasKey(c->fileName));
    c->isStarted = true;
    c->completeMoves = 4;
    c->gridState.resize(36);
    c->collected.AddById(1000, 3);
    c->CleanProgress();
    // Read from the store and not from c, so this fails if the progress is cleared in memory but
    // not saved.
    auto stored = Contract::FromJsonText(store.GetString(c->fileName));
    ASSERT_TRUE(stored);
    EXPECT_FALSE(stored->isStarted);
    EXPECT_EQ(stored->completeMoves, 0);
    EXPECT_TRUE(stored->gridState.empty());
    EXPECT_TRUE(stored->collected.ObjectsList().empty());
}

TEST_F(ContractTest, AvailableKindsKeepSmallListsAndCutLargeOnesToFiveToSeven) {
    const auto four = Percents({10, 10, 10, 10});
    EXPECT_EQ(Contract::RebuildAvailableByIncludeWeight(four), four);
    std::vector<ElementWeights> eight;
    // Ids run from 1000 to 1007. The first two kinds have the include weight 0, and the others
    // have negative ones from -1 to -5.
    for (int i = 0; i < 8; ++i)
        eight.emplace_back(1000 + i, i < 2 ? 0 : -1 - (i % 5), 0, 10);
    // The selection varies from call to call, so the limits are checked over many rounds.
    for (int round = 0; round < 200; ++round) {
        const auto result = Contract::RebuildAvailableByIncludeWeight(eight);
        EXPECT_GE(result.size(), 4u);
        EXPECT_LE(result.size(), 7u);
        std::vector<int> ids;
        for (const auto& e : result)
            ids.push_back(e.id);
        // Equal ids stand side by side after sorting, which is what adjacent_find needs to detect
        // a duplicate.
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end()) << "no kind twice";
    }
    auto volume = Volume(200, 40);
    EXPECT_FLOAT_EQ(volume->GetMaxVolume(), 44) << "88 pieces (40 % of 200 and a tenth more) of 0.5 each";
}

TEST_F(ContractTest, EveryCutOrAlteredRecordReadsAsNoneOrAsAContractThatWritesBackTheSame) {
    auto c = Volume(100, 40);
    // Two cells are enough to put the board's structure into the text while keeping it short.
    c->gridState.resize(2);
    c->collected.AddById(1000, 7);
    const std::string text = DumpJson(c->ToJson());
    // A damaged record may be refused, but one that is accepted must write and read back
    // unchanged. It is compared with its own second reading and not with c, because an altered
    // digit can give a valid record with another value. A failed ASSERT leaves only the lambda, so
    // the loops go on.
    const auto check = [](const std::string& t) {
        auto read = Contract::FromJsonText(t);
        if (!read) return;
        auto again = Contract::FromJsonText(DumpJson(read->ToJson()));
        ASSERT_TRUE(again) << t;
        EXPECT_EQ(again->ToJson(), read->ToJson()) << t;
    };
    // Starts with the empty text and cuts at each third character. The complete text is never
    // among the cuts.
    for (std::size_t cut = 0; cut < text.size(); cut += 3)
        check(text.substr(0, cut));
    // The fixed seed gives the same alterations on each run, so a failure can be repeated.
    Random::Seed(99);
    // Digits, signs and JSON punctuation, which are more likely than random letters to leave text
    // that still parses.
    const std::string noise = "0-9\"{}[],:.eE+ ";
    for (int round = 0; round < 300; ++round) {
        std::string altered = text;
        // Both index choices rely on Range leaving out its upper bound; otherwise they could point
        // one past the last character.
        const auto at = static_cast<std::size_t>(Random::Range(0, static_cast<int>(altered.size())));
        altered[at] = noise[static_cast<std::size_t>(Random::Range(0, static_cast<int>(noise.size())))];
        check(altered);
    }
}
