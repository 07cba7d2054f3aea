/*
 * Keeps one tool's level and remaining moves, stores them and raises events when they change.
 * LoadTool has to run first: it builds the name that the store keys contain and connects the
 * upgrade timer to SetNextLevel. From then on each change of force goes through SetForceCount,
 * which clamps, saves and announces it. Repairs reach it through AddForce, while paying for and
 * timing an upgrade is left to UpgradeCycle.
 */
#include "economy/Tool.h"

#include "economy/Wallet.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "services/AnalyticsManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

Tool::Tool(ToolSettings settings) : repairData(settings.repairData), levels(std::move(settings.levels)) {}

void Tool::LoadTool(Node& owner, int number, bool saveData) {
    SaveData = saveData;
    locationNumber = number;
    locationName = "location_" + std::to_string(number) + "_";
    const std::string levelKey = LevelKey();
    const int storedLevel = Prefs().GetInt(levelKey, 0);
    // The level is settled before the force, because MaxForce() reads the row of the current
    // level.
    level = std::clamp(storedLevel, 0, MaxLevel());
    if (level != storedLevel)
        Log::Error(levelKey + ": " + std::to_string(storedLevel) + " is not in 0.." +
                   std::to_string(MaxLevel()) + ", read as " + std::to_string(level));
    Log::Info("load tool: " + levelKey + "; Level: " + std::to_string(level) +
              "; MaxForce: " + std::to_string(MaxForce()));
    const std::string forceKey = ForceKey();
    int loaded = MaxForce();
    if (SaveData && Prefs().HasKey(forceKey)) {
        loaded = Prefs().GetInt(forceKey, MaxForce());
        // Only logged here; SetForceCount does the clamping below. With a maximum of 10, a stored
        // 12 becomes 10 and is written back.
        if (loaded < 0 || loaded > MaxForce())
            Log::Error(forceKey + ": " + std::to_string(loaded) + " is not in 0.." +
                       std::to_string(MaxForce()) + ", held to that range");
    }
    // Starts from an impossible value so that loading always applies and announces the force.
    force = -1;
    SetForceCount(loaded);
    Log::Info(forceKey + " : " + std::to_string(force));
    // Both callbacks capture this, so the tool has to stay at its address while they can run.
    upgrade.Init(
        owner, levelKey,
        {[this](bool forced) { SetNextLevel(forced); },
         [this] {
             return UpgradeNotice{"tool_upgrade_done_title", "tool_moves", {std::to_string(MaxForce())}};
         }});
}

int Tool::MaxForce() const {
    const ToolLevel* row = GetLevelData(level);
    return row ? row->maxForce : 1;
}

int Tool::MaxLevel() const {
    return UpgradeCycle::MaxLevel(levels);
}

const ToolLevel* Tool::GetLevelData(int l) const {
    return LevelRow(levels, l);
}

void Tool::AddForce(int count) {
    // Summed as long long so that a large count cannot overflow int. With force 8 and a maximum of
    // 10, adding 5 gives 10.
    SetForceCount(
        static_cast<int>(std::clamp<long long>(static_cast<long long>(force) + count, 0, MaxForce())));
}

void Tool::SetForceCount(int count) {
    // std::clamp needs an upper bound of at least 0, so no level row may hold a negative maxForce.
    count = std::clamp(count, 0, MaxForce());
    if (count != force) {
        force = count;
        if (SaveData) Prefs().SetInt(ForceKey(), force);
        ChangeForceEvent.Raise(force, MaxForce());
    }
    if (force == 0) BrokenToolEvent.Raise();
}

void Tool::Repair() {
    // The share is taken of the maximum, not of the missing moves, and rounded down: 30 percent of
    // 25 is 7.5, which gives 7.
    const double back = static_cast<double>(MaxForce()) / 100.0 * repairData.percent;
    AddForce(static_cast<int>(std::trunc(back)));
}

void Tool::SetCurrentTool(const std::shared_ptr<Tool>& tool) {
    // The pointer held is weak, so the caller keeps the tool alive. Setting the current tool again
    // raises nothing.
    if (currentTool.lock() == tool) return;
    currentTool = tool;
    ChangeCurrentToolEvent.Raise(tool.get());
}

void Tool::SetNextLevel(bool forced) {
    if (level < MaxLevel()) {
        ++level;
        ChangeLevelEvent.Raise(level, MaxLevel());
    }
    Prefs().SetInt(LevelKey(), level);
    if (auto* analytics = AnalyticsManager::Instance())
        analytics->EventToolLevelUp(locationNumber, level, forced);
}

void Tool::StartUpdateLevel() {
    // The duration comes from the row being reached: at level 2 it is read from GetLevelData(3).
    const ToolLevel* next = GetLevelData(level + 1);
    if (!next) return;
    upgrade.Start(next->updateTimeToNextLevel);
}

int Tool::GetUpdatePrice() const {
    return UpgradeCycle::UpdatePrice(levels, level);
}

ActionReply Tool::RepairWithParts() {
    // Payment comes first, so a refusal leaves the force unchanged.
    if (!Wallet::Pay(0, repairData.parts).done) {
        auto reply = ActionReply::Refused("tool_broken_no_parts");
        reply.seconds = 2;
        return reply;
    }
    Repair();
    if (auto* analytics = AnalyticsManager::Instance()) analytics->EventToolRepairParts();
    return ActionReply::Done();
}

ActionReply Tool::ApplyRepairVideoReward() {
    AddForce(videoRepairMoves);
    return ActionReply::Done();
}

ActionReply Tool::PayAndStartUpgrade() {
    return upgrade.PayAndStart(GetLevelData(level + 1), [this] { StartUpdateLevel(); });
}

ActionReply Tool::PayAndForceUpgrade() {
    return upgrade.PayAndForce(GetUpdatePrice());
}

ActionReply Tool::ApplyUpgradeVideoReward() {
    return upgrade.ApplyVideoReward(Wallet::AdsMinusTime());
}
