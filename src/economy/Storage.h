#pragma once

#include "board/ObjectSetCollection.h"
#include "economy/ActionReply.h"
#include "economy/EconomyRecords.h"
#include "economy/UpgradeCycle.h"
#include "platform/Event.h"
#include "platform/Node.h"
#include "platform/SingleInstance.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class GarbageItem;
class Plant;

// The stored record: the level and the pieces held per garbage kind.
struct StorageData {
    int level = 0;
    ObjectSetCollection garbage;

    [[nodiscard]] ObjectsSetData* GetById(int id) const { return garbage.GetById(id); }
    [[nodiscard]] std::string ToJsonText() const;
    // The stored record, salvaging what can be read: an unreadable text is an empty record at
    // level 0; a bad entry is left out; a count outside 0 … INT_MAX is held to that range.
    // `faults` names what was not taken as stored.
    [[nodiscard]] static StorageData FromJsonText(std::string_view text, std::string& faults);
};

// The player's warehouse. Garbage from won contracts and the products of plants are counted here
// piece by piece per kind, up to a volume that grows with the storage level. Whole blocks of a
// kind are sold, sent to the plant that takes them, or utilized at a cost. It also knows every
// plant, found under AllPlants (itself when unset) when it starts.
//
// One instance (Storage::Instance()); it needs the garbage catalogue (GarbageSettings) and loads
// its record when it awakes, before any plant delivers into it.
class Storage : public Node, public SingleInstance<Storage> {
  public:
    explicit Storage(std::vector<StorageLevel> levels = {});
    ~Storage() override;

    void awake() override;
    void start() override;
    void onDestroy() override;

    // Adding: a piece that does not fit is dropped unless `overflow` allows it.
    void AddGarbage(const ObjectSetCollection& collected, bool overflow);
    void AddGarbageItems(const ObjectsSetData& oSD, bool overflow);
    void AddGarbageItem(int id, bool overflow = true);
    void Remove(int id, int count);
    // Takes one block of the kind out; none when there are fewer pieces than a block holds.
    std::optional<ObjectsSetData> GetBlock(int id);

    [[nodiscard]] float VolumeById(int id) const;
    [[nodiscard]] float VolumeForIds(std::span<const int> ids) const;
    [[nodiscard]] float GetOccupiedVolume() const;
    [[nodiscard]] float GetFreeVolume() const;
    [[nodiscard]] float GetFullVolume() const;
    [[nodiscard]] int CountById(int id) const;
    [[nodiscard]] const StorageData* Data() const { return storageData ? &*storageData : nullptr; }
    // Moves on whenever the pieces held change (the load, an addition, a block taken out); 0
    // before the load. Drawn from one sequence for every storage, so a storage built anew never
    // shows the value of the one before.
    [[nodiscard]] std::uint64_t Revision() const { return revision; }

    [[nodiscard]] Plant* GetPlantForInputItem(int inputID) const;
    [[nodiscard]] Plant* GetPlantForOutputItem(int outputID) const;
    [[nodiscard]] std::vector<Plant*> Plants() const;

    // Level and upgrade.
    [[nodiscard]] int Level() const { return storageData ? storageData->level : 0; }
    [[nodiscard]] int MaxLevel() const { return UpgradeCycle::MaxLevel(levels); }
    [[nodiscard]] bool UpdateInProgress() const { return upgrade.InProgress(); }
    [[nodiscard]] float UpgradeRestSeconds() const { return upgrade.RestSeconds(); }
    [[nodiscard]] const StorageLevel* GetLevelData(int level) const;
    void StartUpdateLevel();
    void ForceUpdateLevel() { upgrade.Force(); }
    void AddUpgradeTime(int seconds) { upgrade.AddUpgradeTime(seconds); }
    [[nodiscard]] int GetUpdatePrice() const;
    void SetNextLevel(bool forced);

    // The player's actions on a kind's line. Each answers the warning or notice to show; the
    // sell and utilize notices name the kind by its name key.
    ActionReply Sell(int id);
    ActionReply Recycle(int id);
    ActionReply Utilize(int id);
    // The upgrade panel's buttons.
    ActionReply PayAndStartUpgrade();
    ActionReply PayAndForceUpgrade();
    // A rewarded video ("storage_upgrade") granted its reward.
    ActionReply ApplyUpgradeVideoReward();

    Event<float, float> ChangeVolumeEvent; // (occupied, full)
    Event<int, int> ChangeLevelEvent;      // (level, maxLevel)
    Event<>& UpdateStartEvent() { return upgrade.UpdateStartEvent; }
    Event<int, int, int, float>& UpdateRestDaysHourMinSecEvent() {
        return upgrade.UpdateRestDaysHourMinSecEvent;
    }
    Event<>& UpdateCompleteEvent() { return upgrade.UpdateCompleteEvent; }

    std::weak_ptr<Node> AllPlants;
    std::vector<StorageLevel> levels;
    bool debug = false;
    static constexpr std::string_view fileName = "storageData.json";
    static constexpr std::string_view timerName = "storage_";
    // The full volume without a row for the level.
    static constexpr float defaultVolume = 3;

  private:
    void Load();
    void Save();
    void AddPieces(int id, int count, bool overflow);
    void RaiseVolume();
    void Changed() { revision = ++lastRevision; }

    static inline std::uint64_t lastRevision = 0;
    std::uint64_t revision = 0;
    std::optional<StorageData> storageData;
    std::vector<std::weak_ptr<Plant>> plants;
    UpgradeCycle upgrade;
};
