#pragma once

#include "economy/ActionReply.h"
#include "economy/EconomyRecords.h"
#include "economy/ProcessedBlock.h"
#include "economy/UpgradeCycle.h"
#include "platform/Event.h"
#include "platform/Node.h"
#include "platform/WallClock.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// A recycling plant: blocks of garbage sent from the storage wait in its queue and each becomes
// one piece of the rule's output kind after its processing time, on the wall clock — also while
// the game is closed: the planned times are stored with the queue, and at start every block
// whose end has passed is delivered. The level sets speed and queue length; the plant stays
// blocked (not installed) until bought. A scene object under the storage's plants branch.
//
// Store keys, with P = "plant_" + id + "_": P "blocked", P "level", P "progress" (the queue),
// P "notifid", and the upgrade timer named P.
class Plant : public Node {
  public:
    explicit Plant(PlantSettings settings);
    ~Plant() override;

    void start() override;
    void update() override;
    void onDestroy() override;

    // Rules.
    [[nodiscard]] bool SupportInput(int inputID) const { return GetSupportedDataByInput(inputID) != nullptr; }
    [[nodiscard]] bool SupportOutput(int outputID) const {
        return GetSupportedDataByOutput(outputID) != nullptr;
    }
    [[nodiscard]] const ProcessingBlockData* GetSupportedDataByInput(int inputID) const;
    [[nodiscard]] const ProcessingBlockData* GetSupportedDataByOutput(int outputID) const;

    // Queue. The caller of AddToQueue makes sure the plant is installed, takes the kind and has a
    // free slot; otherwise nothing changes.
    void AddToQueue(const ObjectsSetData& block);
    // Cancels the block: its input goes back to the storage, the time spent on it is lost.
    void RemoveFromQueue(const ProcessedBlock& block);
    // Delivers a finished block as one output piece; false (and the block stays) without a storage.
    bool SendToStorage(ProcessedBlock& block);
    // Delivers every queued block now, in queue order.
    void ForceProcess();
    [[nodiscard]] const std::vector<std::shared_ptr<ProcessedBlock>>& Queue() const { return queue; }

    // State.
    void SetBlocked(bool blocked);
    void SetLevel(int level);
    void SetNextLevel(bool forced);
    [[nodiscard]] const PlantLevel* GetLevelData(int level) const;
    void StartUpdateLevel();
    void ForceUpdateLevel() { upgrade.Force(); }
    void AddUpgradeTime(int seconds) { upgrade.AddUpgradeTime(seconds); }
    [[nodiscard]] int GetUpdatePrice() const;

    [[nodiscard]] int Id() const { return settings.id; }
    [[nodiscard]] const PlantSettings& Settings() const { return settings; }
    [[nodiscard]] bool Blocked() const { return blocked; }
    [[nodiscard]] int Level() const { return level; }
    [[nodiscard]] float Speed() const;
    [[nodiscard]] int MaxQueueLength() const;
    [[nodiscard]] int QueueLength() const { return static_cast<int>(queue.size()); }
    [[nodiscard]] int MaxLevel() const;
    [[nodiscard]] int GetUnBlockDiffLevel() const;
    [[nodiscard]] int NeededPlayerLevel() const { return GetUnBlockDiffLevel(); }
    [[nodiscard]] bool BlockedByLevel() const;
    [[nodiscard]] bool UpdateInProgress() const { return upgrade.InProgress(); }
    [[nodiscard]] float UpgradeRestSeconds() const { return upgrade.RestSeconds(); }
    [[nodiscard]] std::string PlantNameKey() const { return std::to_string(settings.id) + "_plant_name"; }
    [[nodiscard]] std::string PlantDescriptionKey() const {
        return std::to_string(settings.id) + "_plant_description";
    }
    [[nodiscard]] std::string ToString() const { return "Plant_" + std::to_string(settings.id); }
    [[nodiscard]] std::string SaveKey(std::string_view field) const;

    // The player's actions. Buying pays row 0 (the level requirement must be met as well);
    // upgrading pays the next row (the level requirement alone does not stop it); forcing the
    // queue pays forceProcessingPrice diamonds once its first block has started.
    ActionReply Buy();
    ActionReply PayAndStartUpgrade();
    ActionReply PayAndForceUpgrade();
    ActionReply ApplyUpgradeVideoReward();
    ActionReply ForceProcessing();

    Event<bool> ChangeBlockedStateEvent;
    Event<int, int> ChangeLevelEvent; // (level, maxLevel)
    Event<float> ChangeSpeedEvent;
    Event<int, int> ChangeQueueEvent; // (length, maxLength)
    // One piece of this kind went to the storage (also for blocks delivered at start).
    Event<int> DeliveredEvent;
    Event<>& UpdateStartEvent() { return upgrade.UpdateStartEvent; }
    Event<int, int, int, float>& UpdateRestDaysHourMinSecEvent() {
        return upgrade.UpdateRestDaysHourMinSecEvent;
    }
    Event<>& UpdateCompleteEvent() { return upgrade.UpdateCompleteEvent; }

    // The plant whose windows are open.
    static inline std::weak_ptr<Plant> CurrPlant;

  private:
    void LoadQueue();
    void SaveQueue();
    void Connect(const std::shared_ptr<ProcessedBlock>& block);
    void PlanFinishTimes(double delta);
    void ReplanIfClockWentBack();
    // The clock went back while the plant works: every plan keeps the time it had left.
    void KeepPlansAfterClockWentBack(WallTime::duration jump);
    [[nodiscard]] std::shared_ptr<ProcessedBlock> FirstNotComplete() const;
    void TrackLastFinish();
    bool Deliver(int outputID);

    PlantSettings settings;
    std::vector<std::shared_ptr<ProcessedBlock>> queue;
    int level = 0;
    bool blocked = true;
    std::shared_ptr<ProcessedBlock> current;
    UpgradeCycle upgrade;
    std::optional<WallTime> lastPlannedFinish;
    bool notificationRemembered = false;
    float saveStopwatch = 0;
    WallTime lastFrame{};
};
