#pragma once

// The analytics events the economy sends (storage, plants, tools). The game's analytics reporter
// implements it and installs itself with SetEconomyAnalytics; without one nothing is sent.
class EconomyAnalytics {
  public:
    virtual ~EconomyAnalytics() = default;
    virtual void EventStorageLevelUp(int newLevel, bool forced) = 0;
    virtual void EventToolLevelUp(int locationNumber, int newLevel, bool forced) = 0;
    virtual void EventPlantBuy(int plantID) = 0;
    virtual void EventPlantLevelUp(int plantID, int newLevel, bool forced) = 0;
    virtual void EventPlantStartUpgrade(int plantID) = 0;
    virtual void EventSellTrash(int elementID) = 0;
    virtual void EventSendToRecycleTrash(int elementID) = 0;
    virtual void EventToolRepairParts() = 0;
};

[[nodiscard]] EconomyAnalytics* EconomyReporter();
void SetEconomyAnalytics(EconomyAnalytics* analytics);
