#pragma once

#include "board/ObjectSetCollection.h"
#include "economy/EconomyStatistics.h"
#include "platform/Json.h"
#include "platform/Node.h"
#include "platform/SingleInstance.h"

#include <string_view>
#include <vector>

// The lifetime record of the player's business: contracts completed and refused, garbage
// recycled, sold, utilized and lost, and the coins selling and utilizing brought. Every change is
// stored at once. Contracts are kept as their stored records (the contract record's keys `id`,
// `price`, `rejectPrice` and `collected` are what the figures read), so this layer needs no
// contract type. It books the economy's entries once it awakes. One instance for the run, under
// the persistent root; it loads itself in awake(). Volumes come from the garbage catalogue.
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
    [[nodiscard]] int GetCompleteContrCount() const { return static_cast<int>(completedContracts.size()); }
    [[nodiscard]] float GetSortedVolume() const;
    [[nodiscard]] float GetRecycledVolume() const;
    // The collected garbage of the completed contracts, kinds of the catalogue only, merged by id.
    [[nodiscard]] ObjectSetCollection GetCollectedElements() const;

    [[nodiscard]] const std::vector<Json>& CompletedContracts() const { return completedContracts; }
    [[nodiscard]] const std::vector<Json>& RejectedContracts() const { return rejectedContracts; }
    [[nodiscard]] const ObjectSetCollection& Recycled() const { return recycled; }
    [[nodiscard]] const ObjectSetCollection& Selled() const { return selled; }
    [[nodiscard]] const ObjectSetCollection& Utilized() const { return utilized; }
    [[nodiscard]] float SellCoins() const { return sellCoins; }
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

    // The stored lists under `key`: a text that does not parse counts as empty (with an error
    // line); a contract record without an id is left out.
    [[nodiscard]] static std::vector<Json> LoadContracts(std::string_view key);
    static void LoadCollection(ObjectSetCollection& collection, std::string_view key);

  private:
    static void AddContract(std::vector<Json>& list, const Json& contract, std::string_view key);
    static void AddItem(ObjectSetCollection& collection, const ObjectsSetData& item, std::string_view key);
    [[nodiscard]] static float Volume(const ObjectSetCollection& items);

    std::vector<Json> completedContracts;
    std::vector<Json> rejectedContracts;
    std::vector<Json> expiredContracts;
    ObjectSetCollection recycled;
    ObjectSetCollection utilized;
    ObjectSetCollection selled;
    ObjectSetCollection lost;
    float sellCoins = 0;
    float utilizeCoins = 0;
};
