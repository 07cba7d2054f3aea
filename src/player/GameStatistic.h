#pragma once

#include "board/ObjectSetCollection.h"
#include "economy/EconomyStatistics.h"
#include "platform/Json.h"
#include "platform/Node.h"
#include "platform/SingleInstance.h"

#include <string>
#include <string_view>
#include <vector>

// The lifetime record of the player's business: contracts completed and refused, garbage
// recycled, sold, utilized and lost, and the coins selling and utilizing brought. Every change is
// stored at once. Contracts are kept as their stored records (the contract record's keys `id`,
// `price`, `rejectPrice` and `collected` are what the figures read), so this layer needs no
// contract type. It books the economy's entries once it awakes. One instance for the run, under
// the persistent root; it loads itself in awake(). Volumes come from the garbage catalogue.
// Beside the lifetime figures it keeps a short daily series for the statistics window's chart:
// one entry per day of play on which a figure changed, the last DailyDays of them.
class GameStatistic : public Node, public SingleInstance<GameStatistic>, public EconomyStatistics {
  public:
    GameStatistic() : Node("GameStatistic") {}
    ~GameStatistic() override;

    void awake() override;
    void onDestroy() override;
    // Reads every list and sum from the store again.
    void Load();

    // A record whose id is already listed, or that has no id, is ignored.
    void AddCompletedContract(const Json& contract);
    void AddRejectedContract(const Json& contract);
    void AddExpiredContract(const Json& contract);
    void AddRecycledItems(const ObjectsSetData& item) override;
    void AddSelledItems(const ObjectsSetData& item, float coins) override;
    void AddUtilizedItems(const ObjectsSetData& item, float coins) override;
    void AddLostItems(const ObjectsSetData& item);

    // The figures of the statistics window.
    [[nodiscard]] float GetContractsPrice() const;
    [[nodiscard]] float GetRejectedPrice() const;
    [[nodiscard]] float GetCaptalization() const;
    [[nodiscard]] int GetCompleteContrCount() const;
    [[nodiscard]] float GetSortedVolume() const;
    [[nodiscard]] float GetRecycledVolume() const;
    // The collected garbage of the completed contracts, kinds of the catalogue only, merged by id.
    [[nodiscard]] ObjectSetCollection GetCollectedElements() const;

    // The latest contracts of each list, at most maxListedContracts.
    [[nodiscard]] const std::vector<Json>& CompletedContracts() const { return completedContracts.list; }
    [[nodiscard]] const std::vector<Json>& RejectedContracts() const { return rejectedContracts.list; }
    [[nodiscard]] const ObjectSetCollection& Recycled() const { return recycled; }
    [[nodiscard]] const ObjectSetCollection& Selled() const { return selled; }
    [[nodiscard]] const ObjectSetCollection& Utilized() const { return utilized; }
    [[nodiscard]] float SellCoins() const { return sellCoins; }

    // One day of play: the capitalization when its last figure changed, and the waste sorted (by
    // completed contracts) and recycled (by plants) that day, in volume.
    struct DailyFigures {
        std::string day; // local date "MM/dd/yyyy"
        float capitalization = 0;
        float sorted = 0;
        float recycled = 0;
        friend bool operator==(const DailyFigures&, const DailyFigures&) = default;
    };
    // Oldest first; at most DailyDays entries.
    [[nodiscard]] const std::vector<DailyFigures>& Daily() const { return daily; }
    static constexpr size_t DailyDays = 30;
    [[nodiscard]] float UtilizeCoins() const { return utilizeCoins; }

    static constexpr std::string_view CompletedKey = "completedcontracts_stats";
    static constexpr std::string_view ExpiredKey = "expiredcontracts_stats";
    static constexpr std::string_view RejectedKey = "rejectedcontracts_stats";
    static constexpr std::string_view RecycledKey = "recycled_stats";
    static constexpr std::string_view UtilizedKey = "utilized_stats";
    static constexpr std::string_view SelledKey = "selled_stats";
    static constexpr std::string_view LostKey = "lost_stats";
    static constexpr std::string_view SellCoinsKey = "selledcoins_stats";
    static constexpr std::string_view UtilizeCoinsKey = "utilizedcoins_stats";
    static constexpr std::string_view DailyKey = "daily_stats";

    // A list keeps its latest contracts, each with only what the figures read (id, price, refusal
    // price, stars, collected); older ones are summed up in its stored "earlier" entry.
    static constexpr std::size_t maxListedContracts = 100;

    struct Contracts {
        std::vector<Json> list;
        // What the contracts no longer listed add to the figures.
        int earlierCount = 0;
        double earlierPrice = 0;
        double earlierRejectPrice = 0;
        ObjectSetCollection earlierCollected;
        [[nodiscard]] Json ToJson() const;
    };
    // The stored lists under `key`: a text that does not parse counts as empty (with an error
    // line); a contract record without an id is left out.
    [[nodiscard]] static Contracts LoadContracts(std::string_view key);
    static void LoadCollection(ObjectSetCollection& collection, std::string_view key);

  private:
    // False when the record has no id or is already listed.
    static bool AddContract(Contracts& contracts, const Json& contract, std::string_view key);
    static void AddItem(ObjectSetCollection& collection, const ObjectsSetData& item, std::string_view key);
    [[nodiscard]] static float Volume(const ObjectSetCollection& items);
    [[nodiscard]] float Capitalization() const;
    // Today's entry of the daily series takes the figures now and the volumes added; stored.
    void BookDay(float sorted, float recycled);
    void LoadDaily();

    Contracts completedContracts;
    Contracts rejectedContracts;
    Contracts expiredContracts;
    ObjectSetCollection recycled;
    ObjectSetCollection utilized;
    ObjectSetCollection selled;
    ObjectSetCollection lost;
    float sellCoins = 0;
    float utilizeCoins = 0;
    std::vector<DailyFigures> daily;
};
