#pragma once

#include "contracts/Contract.h"
#include "contracts/DifficultController.h"
#include "platform/Event.h"
#include "platform/Node.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class GarbageItem;
class Plant;
class UpdateTimer;
struct ProcessingBlockData;

// What a location needs of the economy: its tool and the storage. The game wires it; a part
// left empty is skipped (no tool, a storage without limit that takes nothing).
struct LocationEconomy {
    // The location's tool, persisted under the location's number; its upgrade timer lives under
    // `owner`.
    std::function<std::shared_ptr<PlayTool>(Node& owner, int locNumber, bool saveData)> LoadTool;
    // Back to the tool's full default force (a contract that was not started before).
    std::function<void(PlayTool& tool)> ResetTool;
    // The tool of the location being opened or played; null when none is.
    std::function<void(const std::shared_ptr<PlayTool>& tool)> MakeCurrent;
    std::function<float()> FreeVolume;
    // The collected garbage of a done contract; nothing overflows.
    std::function<void(const ObjectSetCollection& garbage)> AddGarbage;
};

// The windows a location opens; the ui provides them. Without one the flow goes straight on.
struct LocationWindows {
    // The storage is fuller than the contract may bring: `play` launches anyway, `update`
    // opens the storage instead (the contract stays unlaunched).
    std::function<void(Action play, Action update)> ShowStorageWarning;
};

// The authored settings of a location.
struct LocationSettings {
    unsigned locNumber = 0;
    std::vector<int> plantsIDs;
    DifficultController difficulty;
};

// One place of the map: its difficulty table, its list of contracts (each a record of its own in
// the store, listed under P + "contracts"), the contracts timer that brings one more every period
// of real time, its tool and its plants. Blocked until the player's level reaches the table's
// unlock level. It settles done contracts when it loads its list, and launches plays.
class Location : public Node {
  public:
    explicit Location(LocationSettings settings);
    ~Location() override;

    void start() override;
    void onDestroy() override;

    void SetBlocked(bool blocked);
    [[nodiscard]] bool Blocked() const { return blocked; }

    // The list and its records.
    void LoadContracts();
    void SaveContracts();
    void SpawnContracts(int count);
    void AddAllContracts();
    void AddSingleContract();
    void AdsAddContracts(int num);
    void RefreshAllContracts();
    void DeleteContract(int id);
    void DeleteAvailableContract(int pos);
    // Reads "lastcontractid" (absent = 0), stores it + 1 and returns that.
    static int GetNextContractId();

    [[nodiscard]] std::shared_ptr<Contract> GetStarted() const;
    // The selected contract if it is in this list, else the started one, else the first that
    // is not done; none for an empty list.
    [[nodiscard]] std::shared_ptr<Contract> GetContractForceStart() const;
    [[nodiscard]] std::shared_ptr<Contract> FindContract(int id) const;
    // Launches `c` unless it is done.
    void ForceStartContract(const std::shared_ptr<Contract>& c);
    void Match3LoadEventHandler(const std::shared_ptr<Contract>& c);
    // The line of `c` tapped: `c` is selected and its description shows.
    void AvailableClickEventHandler(const std::shared_ptr<Contract>& c);
    void RefuseClickEventHandler(const std::shared_ptr<Contract>& c);
    // The description's close button and background.
    void CloseDescription_Click();
    // Another contract of this list holds progress that launching `c` would clear.
    [[nodiscard]] bool EnableWarning(const Contract& c) const;

    void LocationShow();
    void BackToInit();
    [[nodiscard]] bool IsCurrent() const { return CurrentLocationID == static_cast<int>(locNumber); }

    // Plants and garbage flows. The plants of plantsIDs, the ones that open first first.
    [[nodiscard]] std::vector<Plant*> GetPlants() const;
    // The plants a kind passes through, from the one that takes `id` on.
    [[nodiscard]] static std::vector<Plant*> GetProcessingChain(int id);
    // The plants that make `id`, backwards; `rule` gets the last rule found (the raw kind's).
    [[nodiscard]] static std::vector<Plant*> GetPrevProcessingChain(int id, const ProcessingBlockData** rule);
    // The raw kind `id` is finally made from; null when no plant makes it.
    [[nodiscard]] static const GarbageItem* GetSourceItem(int id);

    // The contracts timer's completion: one contract per elapsed period, then a new period.
    void ContractsTimePassed(int period, int passed);

    [[nodiscard]] std::string Prefix() const { return "location_" + std::to_string(locNumber) + "_"; }
    [[nodiscard]] std::string ContractsKey() const { return Prefix() + "contracts"; }
    [[nodiscard]] std::string ContractKey(int id) const { return Prefix() + std::to_string(id) + ".dat"; }
    [[nodiscard]] std::string StartedKey() const { return Prefix() + "_started"; }
    [[nodiscard]] std::string StateKey() const { return Prefix() + "state"; }
    [[nodiscard]] const std::vector<std::shared_ptr<Contract>>& AvailableContracts() const {
        return availableContracts;
    }
    [[nodiscard]] const std::shared_ptr<PlayTool>& Tool() const { return tool; }
    [[nodiscard]] UpdateTimer* ContractsTimer() const { return cUT.get(); }

    Event<bool> ChangeBlockedStateEvent;
    // The list changed (spawned, reloaded, settled): a shown list redraws itself.
    Event<> ContractsChangedEvent;
    // The description of the selected contract opens; closed with a null contract.
    Event<std::shared_ptr<Contract>> DescriptionEvent;

    unsigned locNumber = 0;
    std::vector<int> plantsIDs;
    bool SaveData = true;
    DifficultController difficulty;

    // The contract whose play was launched last, read by the match scene and its windows.
    static inline std::shared_ptr<Contract> CurrentContract;
    // The tool of the location whose play was launched last.
    static inline std::shared_ptr<PlayTool> CurrentTool;
    static inline int CurrentLocationID = -100;
    static inline std::weak_ptr<Contract> selectedContract;
    static inline LocationEconomy Economy;
    static inline LocationWindows Windows;
    // Every started contract of the map; without a map only this location's.
    static inline std::function<std::vector<std::shared_ptr<Contract>>()> AllStartedContracts;
    static constexpr int MatchSceneIndex = 1;
    static constexpr std::string_view LastContractIdKey = "lastcontractid";

  private:
    void LoadTool();
    void InitTimer();
    void Subscribe(const std::shared_ptr<Contract>& c);
    void SettleDone(Contract& c, int& bonus);
    void ContractStateChanged();
    void ContractStartedChanged();
    void LaunchPlay(const std::shared_ptr<Contract>& c);

    std::vector<std::shared_ptr<Contract>> availableContracts;
    std::vector<Connection> contractConnections;
    std::shared_ptr<UpdateTimer> cUT;
    std::shared_ptr<PlayTool> tool;
    bool blocked = false;
    Connection levelConnection;
    Connection timerConnection;
};
