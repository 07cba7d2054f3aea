/*
 * Checks how the storage takes in pieces, gives them up as whole blocks and keeps its record under
 * storageData.json. Pieces have a volume, and the full volume of the storage level limits what is
 * accepted unless a call allows overflow. Sell, Utilize and Recycle each take one block's worth of
 * pieces and answer with a result whose key and arguments form the player's message. Several tests
 * delete the stored key first, so that finding it again proves a save.
 */
#include "EconomyFixture.h"

#include <climits>
#include <cstdint>
#include <functional>

namespace {
class StorageTest : public EconomyFixture {
  protected:
    // Lists the ids from the record in memory, not from the saved text. The order is kept because
    // one test checks it.
    [[nodiscard]] std::vector<int> StoredIds() const {
        std::vector<int> ids;
        for (const auto& e : storage->Data()->garbage.ObjectsList())
            ids.push_back(e->id);
        return ids;
    }
};
} // namespace

TEST_F(StorageTest, BlocksCountAndPiecesPerBlock) {
    GarbageItem g;
    // Four pieces of 0.5 fill a block of 2. Three pieces make no block, and nine make two with one
    // piece left over. The price belongs to the whole block, so 6 gives 1.5 for a piece.
    g.elementVolume = 0.5f;
    g.blockVolume = 2;
    EXPECT_EQ(g.GetBlocksCount(0), 0);
    EXPECT_EQ(g.GetBlocksCount(3), 0);
    EXPECT_EQ(g.GetBlocksCount(4), 1);
    EXPECT_EQ(g.GetBlocksCount(9), 2);
    EXPECT_EQ(g.PiecesPerBlock(), 4);
    g.initialPrice = 6;
    EXPECT_FLOAT_EQ(g.PiecePrice(), 1.5f);
}

TEST_F(StorageTest, APieceThatFitsOnlyExactlyIsDroppedUnlessOverflowIsAllowed) {
    Launch();
    // 19 pieces of 0.5 take 9.5 of the full volume of 10, which leaves room for exactly one more.
    Fill(1001, 19);
    ASSERT_FLOAT_EQ(storage->GetOccupiedVolume(), 9.5f);
    int volumeEvents = 0;
    auto c = storage->ChangeVolumeEvent.Subscribe([&](float, float) { ++volumeEvents; });
    store.DeleteKey("storageData.json");

    storage->AddGarbageItem(1001, false);
    EXPECT_FLOAT_EQ(storage->GetOccupiedVolume(), 9.5f) << "free volume equal to the piece is not room";
    EXPECT_EQ(volumeEvents, 1) << "the dropped piece still announces the volume";
    EXPECT_TRUE(store.HasKey("storageData.json")) << "and saves";

    storage->AddGarbageItem(1001, true);
    EXPECT_FLOAT_EQ(storage->GetOccupiedVolume(), 10);
    storage->AddGarbageItem(1001, true);
    EXPECT_FLOAT_EQ(storage->GetOccupiedVolume(), 10.5f) << "overflow goes beyond the full volume";
    EXPECT_LT(storage->GetFreeVolume(), 0);
}

TEST_F(StorageTest, PartsResiduesAndUnknownKindsAreIgnoredWithoutASave) {
    Launch();
    int volumeEvents = 0;
    auto c = storage->ChangeVolumeEvent.Subscribe([&](float, float) { ++volumeEvents; });
    // 1009 has an entry in the record and still takes no pieces. Launch alone writes no record, so
    // a key found afterwards would have come from these calls.
    for (int id : {999, 1009, 2009, 4242})
        storage->AddGarbageItem(id, true);
    EXPECT_EQ(volumeEvents, 0);
    EXPECT_FALSE(store.HasKey("storageData.json"));
    EXPECT_EQ(storage->CountById(1009), 0);
}

TEST_F(StorageTest, TheRecordIsStoredInItsExactFormWithTheCatalogueKindsFirst) {
    Launch();
    // One added piece triggers the save. The kinds with a count of 0 are written out too, in
    // catalogue order.
    storage->AddGarbageItem(1002);
    EXPECT_EQ(
        store.GetString("storageData.json"),
        R"({"level":0,"garbage":{"list":[{"id":1001,"count":0},{"id":1002,"count":1},{"id":1005,"count":0},)"
        R"({"id":1009,"count":0},{"id":1010,"count":0},{"id":2001,"count":0}]}})");
}

TEST_F(StorageTest, AStoredKindTheCatalogueNoLongerHasIsKeptAfterTheCatalogueKinds) {
    store.SetString(
        "storageData.json",
        R"({"level":1,"garbage":{"list":[{"id":4242,"count":3},{"id":1002,"count":5},{"id":1002,"count":2}]}})");
    Launch();
    // 4242 comes first in the stored text but moves behind the catalogue's kinds. The volume is
    // that of 1002 alone: 5 + 2 = 7 pieces of 0.25 make 1.75.
    EXPECT_EQ(StoredIds(), (std::vector<int>{1001, 1002, 1005, 1009, 1010, 2001, 4242}));
    EXPECT_EQ(storage->CountById(1002), 7) << "stored entries merge into the catalogue's";
    EXPECT_EQ(storage->CountById(4242), 3);
    EXPECT_EQ(storage->Level(), 1);
    EXPECT_FLOAT_EQ(storage->GetOccupiedVolume(), 1.75f) << "a kind without a row takes no room";
    // Adding a piece rewrites the record, so the next launch reads what the storage itself saved
    // and not the text prepared above.
    storage->AddGarbageItem(1001);
    Launch();
    EXPECT_EQ(storage->CountById(4242), 3) << "and survives the next save";
    EXPECT_EQ(catalogue->GetItems(storage->Data()->garbage.ObjectsList()).size(), items.size())
        << "the catalogue pairs its rows with the first entries";
}

TEST_F(StorageTest, BadRecordsLoadAsTheFallbackAndKeepTheOldText) {
    struct Case {
        const char* name;
        const char* text;
        int level;
        int count1002;
    };
    // Each damaged part falls back by itself: a level that is not a number becomes 0 while the
    // four pieces beside it are still read. A level outside the table goes to the nearest end, 99
    // to 2 and -3 to 0. A negative count becomes 0, and a count too large stops at INT_MAX.
    const Case cases[] = {
        {"not JSON", "{\"level\":1,\"garb", 0, 0},
        {"not an object", "[1,2,3]", 0, 0},
        {"level of the wrong type", R"({"level":"two","garbage":{"list":[{"id":1002,"count":4}]}})", 0, 4},
        {"level beyond the table", R"({"level":99,"garbage":{"list":[]}})", 2, 0},
        {"negative level", R"({"level":-3})", 0, 0},
        {"negative count", R"({"level":1,"garbage":{"list":[{"id":1002,"count":-4}]}})", 1, 0},
        {"a bad entry among good ones",
         R"({"level":1,"garbage":{"list":["x",{"id":1002,"count":6},{"id":"a"}]}})", 1, 6},
        {"a count beyond the int range", R"({"level":0,"garbage":{"list":[{"id":1002,"count":1e12}]}})", 0,
         INT_MAX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store.DeleteAll();
        // Without this, a line logged for an earlier case would satisfy the search below.
        lines.clear();
        store.SetString("storageData.json", c.text);
        Launch();
        EXPECT_EQ(storage->Level(), c.level);
        EXPECT_EQ(storage->CountById(1002), c.count1002);
        // Even with nothing readable, the record holds one entry for each kind of the catalogue.
        EXPECT_EQ(StoredIds().size(), items.size());
        EXPECT_EQ(store.GetString("storageData.json.unreadable"), c.text);
        const bool named = std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
            return l.starts_with("storageData.json: ");
        });
        EXPECT_TRUE(named) << "one line names the key";
        storage->AddGarbageItem(1001);
        EXPECT_EQ(store.GetString("storageData.json.unreadable"), c.text) << "a later save keeps the copy";
    }
}

TEST_F(StorageTest, SellingTakesOneBlockAndPaysItsPrice) {
    Launch();
    player->SetCoinsCount(10);
    // Three pieces are one short of a block, so the sale is refused and nothing is taken.
    Fill(1002, 3);
    auto refused = storage->Sell(1002);
    EXPECT_FALSE(refused.done);
    EXPECT_EQ(refused.key, "storage_need_min_volume_for_sold");
    EXPECT_EQ(refused.args, std::vector<std::string>{"1"});
    EXPECT_EQ(storage->CountById(1002), 3);

    // Now 3 + 2 = 5 pieces: a sale takes four, leaves one and pays the block's price of 4, which
    // brings 10 coins to 14.
    Fill(1002, 2);
    auto sold = storage->Sell(1002);
    EXPECT_TRUE(sold.done);
    EXPECT_EQ(sold.key, "storage_sold");
    EXPECT_EQ(sold.args, std::vector<std::string>{"1002_element_name"});
    EXPECT_EQ(storage->CountById(1002), 1) << "a block of 0.25-volume pieces and volume 1 is 4 pieces";
    EXPECT_FLOAT_EQ(player->Coins(), 14);
    EXPECT_EQ(stats.selled.CountByID(1002), 4);
    EXPECT_FLOAT_EQ(stats.sellCoins, 4);
    // Only the completed sale is reported; the refused one leaves no event.
    EXPECT_EQ(analytics.events, std::vector<std::string>{"trash_to_sell 1002"});
}

TEST_F(StorageTest, UtilizingCostsCoinsThatStopAtZero) {
    Launch();
    player->SetCoinsCount(3);
    Fill(1005, 5);
    // A block of this kind is two pieces and costs 5 coins. With 3 coins the balance stops at 0,
    // yet the statistics record the full price of both calls, -10. The fifth piece alone is less
    // than a block, so the last call is refused.
    EXPECT_TRUE(storage->Utilize(1005).done);
    EXPECT_FLOAT_EQ(player->Coins(), 0);
    EXPECT_TRUE(storage->Utilize(1005).done) << "no affordability check at 0 coins";
    EXPECT_FLOAT_EQ(player->Coins(), 0);
    EXPECT_EQ(storage->CountById(1005), 1);
    EXPECT_EQ(stats.utilized.CountByID(1005), 4);
    EXPECT_FLOAT_EQ(stats.utilizeCoins, -10);
    EXPECT_EQ(storage->Utilize(1005).key, "storage_need_min_volume_for_utilize");
}

TEST_F(StorageTest, ThePriceDecidesWhichActionsAKindOffers) {
    Launch();
    // 1001 gets the pieces of a full block, so that its refusal further down comes from its price
    // and not from a lack of pieces.
    Fill(1001, 4);
    Fill(1005, 2);
    Fill(1010, 2);
    struct Case {
        int id;
        bool sell, utilize;
    };
    // The order of the calls matters: utilizing takes the pieces of 1005, so it comes after the
    // two actions that must fail while they are still there.
    for (const auto& c : {Case{1010, false, false}, Case{1005, false, true}}) {
        SCOPED_TRACE(c.id);
        auto sell = storage->Sell(c.id);
        EXPECT_EQ(sell.done, c.sell);
        EXPECT_TRUE(sell.key.empty()) << "an action not offered has no message";
        EXPECT_FALSE(storage->Recycle(c.id).done);
        EXPECT_EQ(storage->Utilize(c.id).done, c.utilize);
    }
    EXPECT_FALSE(storage->Utilize(1001).done);
    // An empty key is what sets an action that is not offered apart from one refused for too few
    // pieces, which does carry a message.
    EXPECT_TRUE(storage->Utilize(1001).key.empty());
}

TEST_F(StorageTest, RecyclingSendsABlockToThePlantThatTakesItOrSaysWhyNot) {
    Launch();
    Fill(1001, 24);
    Fill(1002, 8);
    EXPECT_EQ(storage->GetPlantForInputItem(1001), plant);
    EXPECT_EQ(storage->GetPlantForOutputItem(2001), plant);
    EXPECT_EQ(storage->GetPlantForInputItem(1002), nullptr);
    // Eight pieces of 1002 are two full blocks, so the refusal comes from having no plant for the
    // kind, although the message is the one about volume.
    EXPECT_EQ(storage->Recycle(1002).key, "storage_need_min_volume_for_recycling") << "no plant takes 1002";

    auto sent = storage->Recycle(1001);
    EXPECT_TRUE(sent.done);
    EXPECT_EQ(sent.key, "storage_element_send_to");
    EXPECT_EQ(sent.args, (std::vector<std::string>{"1001_element_name", "7_plant_name"}));
    EXPECT_EQ(plant->QueueLength(), 1);
    EXPECT_EQ(plant->Queue()[0]->block.count, 4);
    EXPECT_EQ(storage->CountById(1001), 20);
    EXPECT_EQ(analytics.events, std::vector<std::string>{"trash_to_recycle 1001"});

    // With the first block these make four, which fills the queue. 16 of the 24 pieces are gone,
    // and the refused fifth block must leave the other 8 in place.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(storage->Recycle(1001).done);
    auto full = storage->Recycle(1001);
    EXPECT_EQ(full.key, "plant_queue_full_title");
    EXPECT_EQ(storage->CountById(1001), 8) << "a full queue takes nothing";

    // The 8 pieces left are enough for a block, so here the refusal can only come from the blocked
    // plant.
    plantSettings.initialBlocked = true;
    Launch();
    auto blocked = storage->Recycle(1001);
    EXPECT_EQ(blocked.key, "plant_not_installed");
    EXPECT_EQ(blocked.args, std::vector<std::string>{"7_plant_name"});
}

TEST_F(StorageTest, AdvancingAtTheTopLevelOnlySavesAndReports) {
    store.SetString("storageData.json", R"({"level":2})");
    Launch();
    int levelEvents = 0;
    auto c = storage->ChangeLevelEvent.Subscribe([&](int, int) { ++levelEvents; });
    // Removed after the launch, so that the key can only come back through the save made by the
    // call below.
    store.DeleteKey("storageData.json");
    storage->SetNextLevel(false);
    EXPECT_EQ(storage->Level(), 2);
    EXPECT_EQ(levelEvents, 0);
    EXPECT_TRUE(store.HasKey("storageData.json"));
    // The event names the level the storage already had, since there is none to move up to.
    EXPECT_EQ(analytics.events, std::vector<std::string>{"storage_level_up level_2"});
    EXPECT_FLOAT_EQ(storage->GetFullVolume(), 30);
    EXPECT_FALSE(storage->PayAndStartUpgrade().done) << "nothing above the top level";
}

TEST_F(StorageTest, AHugeCountIsAddedAtOnceAndWhatDoesNotFitIsDropped) {
    Launch();
    // Counts volume events. One for each call, not one for each piece, shows that the huge count
    // is handled in one go.
    int saves = 0;
    auto c = storage->ChangeVolumeEvent.Subscribe([&](float, float) { ++saves; });
    storage->AddGarbageItems(ObjectsSetData(1002, INT_MAX), false);
    // 39 pieces take 9.75 and leave 0.25, which equals one piece and so is not room for it.
    EXPECT_EQ(storage->CountById(1002), 39) << "0.25 each while more than a piece is free in 10";
    EXPECT_EQ(saves, 1);
    storage->AddGarbageItems(ObjectsSetData(1001, INT_MAX), true);
    EXPECT_EQ(storage->CountById(1001), INT_MAX) << "overflow takes them all";
    EXPECT_EQ(saves, 2);
}

// What watches the pieces held reads them again only when the revision moves: every action that
// changes them moves it, one that changes nothing leaves it, and a storage built anew starts from
// a value the one before never had.
TEST_F(StorageTest, TheRevisionMovesWithEveryChangeOfThePiecesHeld) {
    Launch();
    // The amounts are fitted to the steps below. 1002 has 4 + 1 = 5 pieces, enough for one sale
    // but not two; 1001 has two blocks to send, so the third sending fails; 1005 has exactly one
    // block.
    Fill(1002, 4);
    Fill(1001, 8);
    Fill(1005, 2);
    struct Case {
        const char* name;
        std::function<void()> act;
        bool changes;
    };
    // The steps share one storage and depend on their order. The delivery needs the two blocks
    // sent before it: an hour finishes the first and leaves the second to be taken back. The piece
    // that is dropped needs the storage filled by the step before.
    const Case cases[] = {
        {"a piece added", [&] { storage->AddGarbageItem(1002, false); }, true},
        {"a collection added",
         [&] {
             storage->AddGarbage(ObjectSetCollection({{1010, 2}}), false);
         },
         true},
        {"a block sold", [&] { storage->Sell(1002); }, true},
        {"a sale refused", [&] { storage->Sell(1002); }, false},
        {"a block utilized", [&] { storage->Utilize(1005); }, true},
        {"a block sent to the plant", [&] { storage->Recycle(1001); }, true},
        {"another block sent", [&] { storage->Recycle(1001); }, true},
        {"a recycling refused", [&] { storage->Recycle(1001); }, false},
        {"the plant's delivery", [&] { Run(3601, 60); }, true},
        {"a block taken back from the plant", [&] { plant->RemoveFromQueue(*plant->Queue().front()); }, true},
        {"the next storage level", [&] { storage->SetNextLevel(false); }, false},
        {"pieces added until it is full",
         [&] { storage->AddGarbageItems(ObjectsSetData(1002, INT_MAX), false); }, true},
        {"a piece dropped for lack of room", [&] { storage->AddGarbageItem(1002, false); }, false},
        {"a piece taken in beyond the full volume", [&] { storage->AddGarbageItem(1002, true); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uint64_t before = storage->Revision();
        c.act();
        // Only a difference is asked for, not a larger number, since a reader just compares the
        // value with the one it saw last.
        EXPECT_EQ(storage->Revision() != before, c.changes);
    }
    EXPECT_EQ(storage->CountById(2001), 1) << "the plant delivered one piece";
    Launch();
    const std::uint64_t loaded = storage->Revision();
    EXPECT_NE(loaded, 0u) << "the load is a change";
    // A reader that kept the old value across the relaunch would otherwise miss that the storage
    // was replaced.
    Launch();
    EXPECT_NE(storage->Revision(), loaded) << "a restart that changed nothing is still a new storage";
}
