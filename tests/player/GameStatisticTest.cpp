/*
 * Checks the books of a player's economy: contracts completed and refused, items sold, utilized
 * and recycled, and a daily series for a chart. Contract records go straight to GameStatistic,
 * while the item entries go through EconomyStats(), which returns the same instance. Entries end
 * up in the fixture's store, so Restart, which builds a new GameStatistic over that store, shows
 * what was really saved. Volumes depend on the GarbageSettings catalogue, which the fixture
 * creates before the statistics.
 */
#include "player/GameStatistic.h"

#include "PlayerFixture.h"
#include "economy/EconomyStatistics.h"
#include "economy/GarbageSettings.h"
#include "platform/DateTimeText.h"

namespace {
// Builds a contract record in the JSON form that the statistics take. The collected pairs are kind
// and count.
Json Record(int id, float price, int rejectPrice = 0, std::vector<std::pair<int, int>> collected = {}) {
    ObjectSetCollection c;
    for (auto [kind, count] : collected)
        c.AddById(kind, count);
    return Json{{"id", id}, {"price", price}, {"rejectPrice", rejectPrice}, {"collected", c.ToJson()}};
}
} // namespace

class GameStatisticTest : public PlayerFixture {
  protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        // A piece of kind 1000 has a volume of 0.5 and a piece of 1001 a volume of 2. Kind 999 is
        // left out on purpose, so the tests can show that it adds none.
        std::vector<GarbageItem> items(2);
        items[0].ID = 1000;
        items[0].elementVolume = 0.5f;
        items[1].ID = 1001;
        items[1].elementVolume = 2;
        catalogue = Node::Create<GarbageSettings>(nullptr, std::move(items));
        stats = Node::Create<GameStatistic>(nullptr);
    }
    void TearDown() override {
        // Taken down in the reverse of the order in which they were set up, so the catalogue is
        // there as long as the statistics are.
        stats->Destroy();
        catalogue->Destroy();
        PlayerFixture::TearDown();
    }
    // The statistics of a new run over the same store.
    GameStatistic& Restart() {
        // The old instance goes before the new one is made, so two never work on the store at
        // once. References into the old one must not be used after this.
        stats->Destroy();
        stats = Node::Create<GameStatistic>(nullptr);
        return *stats;
    }

    std::shared_ptr<GarbageSettings> catalogue;
    std::shared_ptr<GameStatistic> stats;
};

TEST_F(GameStatisticTest, CapitalizationCountsPricesRefusalsSalesAndUtilizing) {
    stats->AddRejectedContract(Record(1, 120, 12));
    // A refused contract counts with its price less the cost of refusing: 120 - 12 = 108. The
    // completed one then adds its full 120.
    EXPECT_FLOAT_EQ(stats->GetCaptalization(), 108);
    stats->AddCompletedContract(Record(2, 120));
    EXPECT_FLOAT_EQ(stats->GetCaptalization(), 228);
    ASSERT_EQ(EconomyStats(), stats.get()) << "the economy books into the statistics";
    EconomyStats()->AddSelledItems(ObjectsSetData(1000, 5), 4.5f);
    EconomyStats()->AddUtilizedItems(ObjectsSetData(1001, 5), -2);
    // The sale adds 4.5 and the utilizing, booked as a negative amount, takes off 2: 228 + 4.5 - 2
    // = 230.5. In the log line, cP is the 120 + 120 of both contracts before the refusal cost is
    // taken off.
    EXPECT_FLOAT_EQ(stats->GetCaptalization(), 230.5f);
    EXPECT_TRUE(Logged("cP: 240 ;rP: 12 ;selled: 4.5 ;util: -2"));

    auto& again = Restart();
    EXPECT_FLOAT_EQ(again.GetCaptalization(), 230.5f) << "every entry was stored";
    EXPECT_EQ(again.Selled().CountByID(1000), 5);
}

TEST_F(GameStatisticTest, AContractIsRecordedOnceAndSortedVolumeCountsCatalogueKindsOnly) {
    const auto done = Record(7, 80, 0, {{1000, 10}, {1001, 3}, {999, 4}});
    stats->AddCompletedContract(done);
    stats->AddCompletedContract(done);
    EXPECT_EQ(stats->GetCompleteContrCount(), 1);
    EXPECT_FLOAT_EQ(stats->GetSortedVolume(), 10 * 0.5f + 3 * 2.0f) << "parts pieces are no garbage";
    EXPECT_EQ(stats->GetCollectedElements().GetById(999), nullptr);
    EconomyStats()->AddRecycledItems(ObjectsSetData(1001, 2));
    EconomyStats()->AddRecycledItems(ObjectsSetData(1001, 1));
    // Two pieces and one more, at a volume of 2 each, make 6, so separate bookings of one kind add
    // up.
    EXPECT_FLOAT_EQ(stats->GetRecycledVolume(), 6);
    EXPECT_EQ(Restart().GetCompleteContrCount(), 1);
}

TEST_F(GameStatisticTest, MissingOrBadStoredListsReadAsEmptyAndAreKept) {
    EXPECT_EQ(stats->GetCompleteContrCount(), 0);
    EXPECT_FLOAT_EQ(stats->GetSortedVolume(), 0);
    // This text breaks off before its list is closed, so even its complete first record isn't
    // used. The next one is valid JSON but an array, not an object with a list.
    store.SetString(GameStatistic::CompletedKey, "{\"list\":[{\"id\":3,\"price\":5}");
    store.SetString(GameStatistic::RecycledKey, "[]");
    store.SetString(GameStatistic::RejectedKey,
                    "{\"list\":[{\"price\":5},{\"id\":4,\"price\":9,\"rejectPrice\":1}]}");
    auto& again = Restart();
    EXPECT_EQ(again.GetCompleteContrCount(), 0);
    EXPECT_EQ(store.GetString(GameStatistic::CompletedKey), "{\"list\":[{\"id\":3,\"price\":5}")
        << "nothing stored is overwritten by reading it";
    EXPECT_EQ(again.RejectedContracts().size(), 1u) << "a record without an id is left out";
    EXPECT_FLOAT_EQ(again.GetRejectedPrice(), 1);
}

// A year of play, one sale a day and a contract and a delivery every seventh day: the daily series
// keeps the last 30 days of play, each with its own figures, also after a restart.
TEST_F(GameStatisticTest, TheDailySeriesKeepsTheLastThirtyDaysOfPlayAcrossAYearOfMovedClock) {
    EXPECT_TRUE(stats->Daily().empty());
    clock.Set(*ParseDateTime("01/01/2026 09:00:00"));
    for (int day = 0; day < 365; ++day) {
        EconomyStats()->AddSelledItems(ObjectsSetData(1000, 2), 1);
        EconomyStats()->AddSelledItems(ObjectsSetData(1000, 2), 1);
        // Contracts fall on days 0, 7, 14 and so on, so most days have sales only.
        if (day % 7 == 0) {
            stats->AddCompletedContract(Record(day + 1, 10, 0, {{1000, 4}, {999, 2}}));
            EconomyStats()->AddRecycledItems(ObjectsSetData(1001, 1));
        }
        // The clock moves on after the day's bookings, so the last ones fall on 12/31 and not on
        // the first day of the next year.
        clock.Advance(std::chrono::hours(24));
        ASSERT_LE(stats->Daily().size(), GameStatistic::DailyDays);
    }
    const auto daily = stats->Daily(); // a copy: the restart below replaces the instance
    ASSERT_EQ(daily.size(), 30u);
    // Thirty days that end on 12/31 begin on 12/02.
    EXPECT_EQ(daily.front().day, "12/02/2026");
    EXPECT_EQ(daily.back().day, "12/31/2026");
    // 12/31 is day 364 = 52 × 7: a contract of 4 × 0.5 sorted and one piece of 2 recycled.
    EXPECT_FLOAT_EQ(daily.back().sorted, 2);
    EXPECT_FLOAT_EQ(daily.back().recycled, 2);
    // Index 28 is 12/30, day 363, which is no multiple of 7. Its 0 shows that sorted is a figure
    // for the single day, while capitalization is a running total.
    EXPECT_FLOAT_EQ(daily[28].sorted, 0);
    EXPECT_FLOAT_EQ(daily.back().capitalization, stats->GetCaptalization());
    EXPECT_FLOAT_EQ(daily.back().capitalization - daily[28].capitalization, 2 + 10)
        << "two sales and a contract";
    EXPECT_LT(store.GetString(GameStatistic::DailyKey).size(), 3000u) << "the stored series stays small";
    EXPECT_EQ(Restart().Daily(), daily);
}

TEST_F(GameStatisticTest, AnUnreadableDailySeriesStartsTheChartEmptyAndSkipsBadDays) {
    store.SetString(GameStatistic::DailyKey, "{\"list\":[{\"day\":\"02/31/2026\",\"sorted\":1}");
    // Text that doesn't parse loses the whole series, unlike a single bad day below, which costs
    // only itself.
    EXPECT_TRUE(Restart().Daily().empty());
    EXPECT_TRUE(Logged("daily_stats does not parse; the chart starts empty"));
    store.SetString(
        GameStatistic::DailyKey,
        "{\"list\":[{\"day\":\"02/31/2026\",\"sorted\":1},{\"day\":\"03/01/2026\",\"sorted\":\"x\","
        "\"recycled\":2},{\"day\":\"03/02/2026\",\"sorted\":-4,\"capitalization\":-7}]}");
    const auto& daily = Restart().Daily();
    // The 31st of February is dropped. The text given for sorted on 03/01 reads as 0, but that day
    // and its recycled figure are kept.
    ASSERT_EQ(daily.size(), 2u) << "a day that is no date is left out";
    EXPECT_EQ(daily[0].day, "03/01/2026");
    EXPECT_FLOAT_EQ(daily[0].sorted, 0);
    EXPECT_FLOAT_EQ(daily[0].recycled, 2);
    EXPECT_FLOAT_EQ(daily[1].sorted, 0) << "no volume below 0";
    EXPECT_FLOAT_EQ(daily[1].capitalization, -7) << "a capitalization may be below 0";
}

TEST_F(GameStatisticTest, TheListsKeepTheLatestContractsWithoutTheirBoardsAndTheFiguresOfAll) {
    const std::size_t most = GameStatistic::maxListedContracts;
    // Twenty more than the list may hold, so the oldest entries have to be dropped.
    const int contracts = static_cast<int>(most) + 20;
    // A settled contract's record carries its board snapshot; the figures read none of it.
    Json board = Json::array();
    for (int cell = 0; cell < 81; ++cell)
        board.push_back(
            Json{{"row", cell / 9}, {"column", cell % 9}, {"objects", Json::array({1000, 100000})}});
    for (int id = 1; id <= contracts; ++id) {
        Json record = Record(id, 10, 0, {{1000, 2}, {1001, 1}});
        record["gridState"] = board;
        stats->AddCompletedContract(record);
        // The refused contracts get ids above 1000, apart from the completed ones. Each round adds
        // 10 + 20 = 30 to the prices and 2 to the refusal cost.
        stats->AddRejectedContract(Record(1000 + id, 20, 2));
    }
    // The id is known already, so the count, the prices and the volumes must stay as they are.
    stats->AddCompletedContract(Record(contracts, 10)); // the latest again
    auto check = [&](const GameStatistic& s) {
        EXPECT_EQ(s.CompletedContracts().size(), most);
        EXPECT_EQ(s.GetCompleteContrCount(), contracts);
        EXPECT_FLOAT_EQ(s.GetContractsPrice(), 30.0f * static_cast<float>(contracts));
        EXPECT_FLOAT_EQ(s.GetRejectedPrice(), 2.0f * static_cast<float>(contracts));
        EXPECT_FLOAT_EQ(s.GetSortedVolume(), 3.0f * static_cast<float>(contracts)) << "2 × 0.5 + 1 × 2 each";
        EXPECT_FALSE(s.CompletedContracts().front().contains("gridState"));
    };
    check(*stats);
    // The shortened lists alone couldn't give these figures after a restart, so the totals have to
    // be stored besides them.
    check(Restart());
    const std::size_t bytes = store.GetString(GameStatistic::CompletedKey).size();
    // The limit of 120 bytes per contract leaves no room for an 81-cell board.
    EXPECT_LT(bytes, most * 120) << "a short line per listed contract";
}
