#pragma once

#include "platform/Node.h"
#include "platform/SingleInstance.h"

#include <cstdint>
#include <string>
#include <string_view>

class AnalyticsService;

// Reports the player's economic and progression steps, one operation per event. Nothing is sent
// until the service has reported itself ready: events before that, or in a run where it never
// becomes ready, are lost. Lives across scenes.
class AnalyticsManager : public Node, public SingleInstance<AnalyticsManager> {
  public:
    // The service must outlive the manager; null: nothing is ever sent.
    explicit AnalyticsManager(AnalyticsService* service) : Node("AnalyticsManager"), service(service) {}
    ~AnalyticsManager() override;

    void awake() override;
    void start() override;
    void onDestroy() override;

    void EventLevelUp(int newLevel);
    void EventStorageLevelUp(int newLevel, bool forced);
    void EventToolLevelUp(int locationNumber, int newLevel, bool forced);
    void EventPlantBuy(int plantID);
    void EventPlantLevelUp(int plantID, int newLevel, bool forced);
    void EventPlantStartUpgrade(int plantID);
    void EventPlantUpgradeAdsStart(int plantID);
    void EventPlantUpgradeAdsFinished(int plantID);
    void EventBuyBooster(int boosterID);
    void EventSellTrash(int elementID);
    void EventSendToRecycleTrash(int elementID);
    void EventCollectFalling();
    void EventRateGame(bool good);
    void EventCollectParts(int amount);
    void EventCollectCombo(int elementID, int comboCount);
    void EventToolRepairParts();
    void EventToolRepairAdsStart();
    void EventToolRepairAdsFinished();
    void EventContractRejected();
    void EventContractsAddedByAdsStart();
    void EventContractsAddedByAdsFinished();
    void EventToolUpgradeAdsStart();
    void EventToolUpgradeAdsFinished();
    void EventContractCompleted(int stars);

    bool analyticsInitialized = false;

  private:
    void Send(std::string_view name);
    void Send(std::string_view name, std::string_view parameter, std::int64_t value);
    void Send(std::string_view name, std::string_view parameter, const std::string& value);

    AnalyticsService* service = nullptr;
};
