#pragma once

#include "economy/ActionReply.h"
#include "economy/EconomyRecords.h"
#include "economy/UpgradeCycle.h"
#include "platform/Event.h"

#include <memory>
#include <string>

class Node;

// The tool of one location: its force is the number of moves the player may make in that
// location's contracts. Each move spends one; at 0 the tool is broken until repaired (parts give
// a share of the maximum back, a rewarded video five moves). Upgrades raise the maximum. A plain
// object held by its location; Tool::CurrentTool() is the tool of the location being played.
//
// Store keys, with L = "location_" + number + "_": "tool_" L "force", "tool_" L "level", and the
// upgrade timer named after the level key ("tool_" L "level_startTick" / "_endTick").
class Tool {
  public:
    explicit Tool(ToolSettings settings = {});
    Tool(const Tool&) = delete;
    Tool& operator=(const Tool&) = delete;

    // Called by the location when it is unlocked or starts unlocked; the upgrade timer lives
    // under `owner` and ticks with it. With saveData off the force always starts full and is
    // not stored.
    void LoadTool(Node& owner, int locationNumber, bool saveData);

    void AddForce(int count);
    // Held to 0 … MaxForce; reaching 0 (again) announces a broken tool every time.
    void SetForceCount(int count);
    void SetDefaultForce() { SetForceCount(MaxForce()); }
    void Repair();

    // The tool of the location the player is in; null on the map.
    static void SetCurrentTool(const std::shared_ptr<Tool>& tool);
    [[nodiscard]] static std::shared_ptr<Tool> CurrentTool() { return currentTool.lock(); }

    // Level and upgrade. The force is left as it is: a higher maximum applies from the next
    // refill or repair.
    void SetNextLevel(bool forced);
    [[nodiscard]] const ToolLevel* GetLevelData(int level) const;
    void StartUpdateLevel();
    void ForceUpdateLevel() { upgrade.Force(); }
    void AddUpgradeTime(int seconds) { upgrade.AddUpgradeTime(seconds); }
    [[nodiscard]] int GetUpdatePrice() const;

    [[nodiscard]] int Force() const { return force; }
    [[nodiscard]] int Level() const { return level; }
    // 1 without a row for the level.
    [[nodiscard]] int MaxForce() const;
    [[nodiscard]] int MaxLevel() const;
    [[nodiscard]] bool UpdateInProgress() const { return upgrade.InProgress(); }
    [[nodiscard]] float UpgradeRestSeconds() const { return upgrade.RestSeconds(); }
    [[nodiscard]] int LocationNumber() const { return locationNumber; }
    [[nodiscard]] std::string ForceKey() const { return std::string(savePrefix) + locationName + "force"; }
    [[nodiscard]] std::string LevelKey() const { return std::string(savePrefix) + locationName + "level"; }

    // The player's actions: the repair window's parts and video buttons, the upgrade panel's
    // buttons and its granted video ("tool_upgrade").
    ActionReply RepairWithParts();
    ActionReply ApplyRepairVideoReward();
    ActionReply PayAndStartUpgrade();
    ActionReply PayAndForceUpgrade();
    ActionReply ApplyUpgradeVideoReward();

    Event<int, int> ChangeForceEvent; // (force, maxForce)
    Event<> BrokenToolEvent;
    Event<int, int> ChangeLevelEvent; // (level, maxLevel)
    Event<>& UpdateStartEvent() { return upgrade.UpdateStartEvent; }
    Event<int, int, int, float>& UpdateRestDaysHourMinSecEvent() {
        return upgrade.UpdateRestDaysHourMinSecEvent;
    }
    Event<>& UpdateCompleteEvent() { return upgrade.UpdateCompleteEvent; }
    static inline Event<Tool*> ChangeCurrentToolEvent;

    RepairData repairData;
    bool SaveData = false;
    std::vector<ToolLevel> levels;
    std::string locationName;
    static constexpr std::string_view savePrefix = "tool_";
    // Moves a granted repair video gives back.
    static constexpr int videoRepairMoves = 5;

  private:
    int force = 0;
    int level = 0;
    int locationNumber = 0;
    UpgradeCycle upgrade;
    static inline std::weak_ptr<Tool> currentTool;
};
