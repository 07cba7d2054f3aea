/*
 * Turns steps of the game into named events with at most one parameter and passes them to an
 * AnalyticsService. Each Event method ends in one of the Send overloads, which drop the event
 * while analyticsInitialized is false. Here the flag is set only in the callback that start hands
 * to the service, and start asks for that only when the service is not null. This is why Send uses
 * the pointer without testing it.
 */
#include "services/AnalyticsManager.h"

#include "platform/Log.h"
#include "platform/services/AnalyticsService.h"

namespace {
// Marks a forced step by a suffix on the value: "level_3" becomes "level_3_D".
std::string Forced(std::string value, bool forced) {
    return forced ? value + "_D" : value;
}
} // namespace

AnalyticsManager::~AnalyticsManager() = default;

void AnalyticsManager::awake() {
    // A node whose registration is refused destroys itself instead of staying as a second
    // reporter.
    if (!RegisterInstance(this)) Destroy();
}

void AnalyticsManager::start() {
    if (!service) return;
    // The answer can arrive after this node is gone. The weak pointer does not keep the node
    // alive, and the callback tests it before it touches a member.
    std::weak_ptr<Node> self = weak_from_this();
    service->CheckAndFixDependenciesAsync([this, self](DependencyStatus status) {
        if (!Alive(self)) return;
        // On this path the flag stays false, so later events are dropped without a further
        // message.
        if (status != DependencyStatus::Available) {
            Log::Error("Could not resolve all analytics dependencies: " +
                       std::string(DependencyStatusName(status)));
            return;
        }
        analyticsInitialized = true;
    });
}

void AnalyticsManager::onDestroy() {
    UnregisterInstance();
}

void AnalyticsManager::Send(std::string_view name) {
    if (analyticsInitialized) service->LogEvent(name);
}

void AnalyticsManager::Send(std::string_view name, std::string_view parameter, std::int64_t value) {
    if (analyticsInitialized) service->LogEvent(name, parameter, value);
}

void AnalyticsManager::Send(std::string_view name, std::string_view parameter, const std::string& value) {
    // The view is valid only as long as `value`. The Event methods pass temporaries that last
    // until Send returns, so a service that keeps the text must copy it.
    if (analyticsInitialized) service->LogEvent(name, parameter, std::string_view(value));
}

void AnalyticsManager::EventLevelUp(int newLevel) {
    Send(AnalyticsService::EventLevelUp, AnalyticsService::ParameterLevel, newLevel);
}

void AnalyticsManager::EventStorageLevelUp(int newLevel, bool forced) {
    Send("storage_level_up", "storage_level", Forced("level_" + std::to_string(newLevel), forced));
}

// Packs both numbers into one value: location 2 at level 5 gives "location_2_level_5", with "_D"
// at the end when forced.
void AnalyticsManager::EventToolLevelUp(int locationNumber, int newLevel, bool forced) {
    Send("tool_level_up", "tool_level",
         Forced("location_" + std::to_string(locationNumber) + "_level_" + std::to_string(newLevel), forced));
}

// Sends plant_ID as a text such as "plant_7", while the upgrade start and ads events send the same
// parameter as a plain number.
void AnalyticsManager::EventPlantBuy(int plantID) {
    Send("plant_buy", "plant_ID", "plant_" + std::to_string(plantID));
}

// The ID comes first and without a prefix: plant 7 at level 3 gives "7_level_3" under plant_ID.
void AnalyticsManager::EventPlantLevelUp(int plantID, int newLevel, bool forced) {
    Send("plant_level_up", "plant_ID",
         Forced(std::to_string(plantID) + "_level_" + std::to_string(newLevel), forced));
}

void AnalyticsManager::EventPlantStartUpgrade(int plantID) {
    Send("plant_upgrade_start", "plant_ID", plantID);
}

void AnalyticsManager::EventPlantUpgradeAdsStart(int plantID) {
    Send("plant_upgrade_ads_start", "plant_ID", plantID);
}

void AnalyticsManager::EventPlantUpgradeAdsFinished(int plantID) {
    Send("plant_upgrade_ads_end", "plant_ID", plantID);
}

void AnalyticsManager::EventBuyBooster(int boosterID) {
    Send("booster_buy", "purchase_ID", "booster_" + std::to_string(boosterID));
}

void AnalyticsManager::EventSellTrash(int elementID) {
    Send("trash_to_sell", "element_ID", elementID);
}

void AnalyticsManager::EventSendToRecycleTrash(int elementID) {
    Send("trash_to_recycle", "element_ID", elementID);
}

void AnalyticsManager::EventCollectFalling() {
    Send("collect_falling");
}

// The answer is part of the event's name, so the two outcomes are separate events without a
// parameter.
void AnalyticsManager::EventRateGame(bool good) {
    Send(good ? "rate_game_True" : "rate_game_False");
}

void AnalyticsManager::EventCollectParts(int amount) {
    Send("collect_parts", "parts_amount", amount);
}

// The element is accepted but not reported; a combo of 3 is sent as "combo_3".
void AnalyticsManager::EventCollectCombo(int /*elementID*/, int comboCount) {
    Send("collect_combo", "combo_count", "combo_" + std::to_string(comboCount));
}

void AnalyticsManager::EventToolRepairParts() {
    Send("tool_repair_parts");
}

void AnalyticsManager::EventToolRepairAdsStart() {
    Send("tool_repair_ads_start");
}

void AnalyticsManager::EventToolRepairAdsFinished() {
    Send("tool_repair_ads_end");
}

void AnalyticsManager::EventContractRejected() {
    Send("contract_reject");
}

void AnalyticsManager::EventContractsAddedByAdsStart() {
    Send("contract_add_ads_start");
}

void AnalyticsManager::EventContractsAddedByAdsFinished() {
    Send("contract_add_ads_end");
}

void AnalyticsManager::EventToolUpgradeAdsStart() {
    Send("tool_upgrade_ads_start");
}

void AnalyticsManager::EventToolUpgradeAdsFinished() {
    Send("tool_upgrade_ads_end");
}

// The int widens to the integer overload of Send, so the stars arrive as a number and not as a
// text.
void AnalyticsManager::EventContractCompleted(int stars) {
    Send("contract_complete", "stars_count", stars);
}
