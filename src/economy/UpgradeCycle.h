#pragma once

#include "economy/ActionReply.h"
#include "economy/EconomyRecords.h"
#include "economy/UpdateTimer.h"
#include "economy/UpgradeNotices.h"
#include "platform/Event.h"

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

class Node;

// The upgrade pattern the storage, each plant and each tool share: a persisted timer named after
// the object; its completion (by time, or by a rewarded video taking the rest) advances one level
// unforced, diamonds advance it forced at once; either way the completion notice follows.
class UpgradeCycle {
  public:
    struct Owner {
        // Advances one level (forced: paid with diamonds).
        std::function<void(bool forced)> SetNextLevel;
        // The popup announcing the finished upgrade, made after the level advanced.
        std::function<UpgradeNotice()> Notice;
    };

    UpgradeCycle() = default;
    UpgradeCycle(const UpgradeCycle&) = delete;
    UpgradeCycle& operator=(const UpgradeCycle&) = delete;
    // The timer goes with the cycle.
    ~UpgradeCycle();

    // Creates the timer under `timerParent` (it ticks with it) and resumes a pending upgrade.
    void Init(Node& timerParent, std::string_view timerName, Owner owner);

    void Start(int seconds);
    // Advances forced and stops the timer without its own completion.
    void Force();
    // Only while an upgrade runs; reaching 0 completes it.
    void AddUpgradeTime(int seconds);
    [[nodiscard]] bool InProgress() const { return timer && timer->IsWork; }
    // Seconds left of the running upgrade, for a window that opens between two ticks.
    [[nodiscard]] float RestSeconds() const {
        return timer ? static_cast<float>(timer->RestSecondsNow()) : 0;
    }

    // The player's buttons: pay the next row's coins and parts, then `start`; pay the diamonds,
    // then force; a granted rewarded video takes `adsMinusTime` seconds off. Each is refused
    // without a message when no upgrade runs (the first: when one runs or there is no next row).
    template <typename Row>
    ActionReply PayAndStart(const Row* next, const Action& start, bool levelLacking = false) {
        if (!next) return ActionReply::Refused({});
        auto paid = PayForStart(next->coins, next->parts, levelLacking);
        if (paid.done) start();
        return paid;
    }
    ActionReply PayAndForce(int diamonds);

    // Of the owner's level table: its top level (0 for an empty table), and the diamonds that
    // finish the upgrade from `level` at once (the next row's; 0 at the top).
    template <typename Row> [[nodiscard]] static int MaxLevel(const std::vector<Row>& levels) {
        return levels.empty() ? 0 : static_cast<int>(levels.size()) - 1;
    }
    template <typename Row> [[nodiscard]] static int UpdatePrice(const std::vector<Row>& levels, int level) {
        const Row* next = LevelRow(levels, level + 1);
        return next ? next->forceUpdateDiamonds : 0;
    }
    ActionReply ApplyVideoReward(int adsMinusTime);

    Event<> UpdateStartEvent;
    Event<int, int, int, float> UpdateRestDaysHourMinSecEvent;
    Event<> UpdateCompleteEvent;

    std::shared_ptr<UpdateTimer> timer;

  private:
    ActionReply PayForStart(int coins, int parts, bool levelLacking);
    void CompletionSteps();

    Owner owner;
    Connection passedConnection;
    Connection tickConnection;
};
