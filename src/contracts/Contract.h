#pragma once

#include "board/GridCellState.h"
#include "board/ObjectSetCollection.h"
#include "contracts/SearchByWeight.h"
#include "contracts/WLevel.h"
#include "platform/Event.h"
#include "platform/Json.h"
#include "play/PlayContext.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class GameConstructSet;

enum class ContractState { Available = 0, Done = 1, Refused = 2 };

[[nodiscard]] const char* ContractStateName(ContractState state);

// One order of a location: play a level whose pieces are garbage and collect either target
// amounts (a contract with targets) or a share of all pieces spawned (a volume contract). It keeps
// its progress between plays (moves, collected counts, the board snapshot) in its own stored
// record, written under `fileName` at every move.
class Contract : public PlayContract, public std::enable_shared_from_this<Contract> {
  public:
    Contract() = default;
    // A volume contract.
    Contract(int id, std::uint32_t price, WLevel level, bool isTerminable,
             const std::vector<ElementWeights>& availableIDWs, std::uint32_t elementsCount,
             std::uint32_t percentage, std::string fileName);
    // A contract with targets.
    Contract(int id, std::uint32_t price, WLevel level, bool isTerminable, int targetsCount,
             std::uint32_t sumTargetsCount, const std::vector<ElementWeights>& availableIDWs,
             std::uint32_t elementsCount, std::string fileName);

    // The draws of a new contract.
    [[nodiscard]] ObjectSetCollection GetElements() const;
    [[nodiscard]] ObjectSetCollection GetTargets(int targetsCount, std::uint32_t sumTargetsCount) const;
    [[nodiscard]] static std::vector<ElementWeights>
    RebuildAvailableByIncludeWeight(std::vector<ElementWeights> IDWs);

    // Queries.
    [[nodiscard]] bool IsVolume() const { return percentage > 0 || isTerminable; }
    [[nodiscard]] int getCalculatedRefusePrice() const;
    [[nodiscard]] int GetCollectedCount() const;
    [[nodiscard]] int GetToCollectCount() const;
    [[nodiscard]] int GetCurrentPercentage() const;
    [[nodiscard]] bool IsItemCollected(const ObjectsSetData& item) const;
    [[nodiscard]] float GetMaxVolume() const;
    [[nodiscard]] static ObjectSetCollection GetObjectSetCollection(const TargetTable& targets);
    // The level resolves to a loaded layout and the snapshot, if any, fits it.
    [[nodiscard]] bool CheckMap() const;
    [[nodiscard]] bool IsExpiered() const { return false; }
    [[nodiscard]] std::string ToString() const { return "Contract " + std::to_string(id); }

    // Progress and state.
    void SetCompleteMoves(int count);
    void SetStarted(bool started);
    void CleanProgress();
    void SetState(ContractState newState);
    void IncLoads();
    void Refuse();
    void Delete() const;
    void SaveContract() const;

    // The stored record, keys in field order.
    [[nodiscard]] Json ToJson() const;
    // The text of ToJson(), the board snapshot (most of it) written without building its tree.
    [[nodiscard]] std::string RecordText() const;
    // None when the text is not a contract record; absent collections read as empty.
    [[nodiscard]] static std::shared_ptr<Contract> FromJson(const Json& j);
    [[nodiscard]] static std::shared_ptr<Contract> FromJsonText(std::string_view text);

    // What the board plays with.
    [[nodiscard]] int Id() const override { return id; }
    [[nodiscard]] unsigned Percentage() const override { return percentage; }
    [[nodiscard]] const ObjectSetCollection& Elements() const override { return elements; }
    [[nodiscard]] const ObjectSetCollection& ToCollect() const override { return toCollect; }
    [[nodiscard]] const ObjectSetCollection& Collected() const override { return collected; }
    [[nodiscard]] const std::vector<GridCellState>* GridState() const override {
        return gridState.empty() ? nullptr : &gridState;
    }
    void SaveGridState(const std::vector<GridCellState>& state) override;
    bool IsGarbageCollected(const TargetTable& targets, const std::vector<GridCellState>* board) override;
    void AddCompleteMoves(int count) override { SetCompleteMoves(completeMoves + count); }
    [[nodiscard]] int CompleteMoves() const override { return completeMoves; }
    [[nodiscard]] int Moves() const override { return static_cast<int>(moves); }
    [[nodiscard]] int GetStars() const override;
    [[nodiscard]] float Price() const override { return static_cast<float>(price); }
    [[nodiscard]] int FeatureReward() const override { return featureReward; }
    [[nodiscard]] int ElementsCount() const override { return static_cast<int>(elementsCount); }
    void CompleteContract(int stars) override;
    [[nodiscard]] Event<int>& ChangeCompleteMovesEvent() override { return changeCompleteMovesEvent; }

    // The level list the level references resolve in: LevelSet's, else the profile's.
    [[nodiscard]] static const GameConstructSet* Levels();
    static inline std::function<const GameConstructSet*()> LevelSet;
    // The parts piece: four of them join every board mix.
    static constexpr int PartsId = 999;
    static constexpr int PartsCount = 4;

    bool isTerminable = false;
    WLevel map;
    std::uint32_t moves = 0;
    int receivedStars = 0;
    int rejectPrice = 0;
    std::uint32_t price = 0;
    int id = 0;
    ContractState state = ContractState::Available;
    int loads = 0;
    std::vector<ElementWeights> availableIDs;
    std::uint32_t percentage = 0;
    ObjectSetCollection toCollect;
    ObjectSetCollection collected;
    ObjectSetCollection elements;
    std::uint32_t elementsCount = 0;
    std::string fileName;
    int featureReward = 0;
    bool isStarted = false;
    std::vector<GridCellState> gridState;
    int completeMoves = 0;
    int matchedParts = 0;

    Event<Contract&> ChangeStateEvent;
    Event<Contract&> AvailableClickEvent;
    Event<Contract&> ChangeStartedStateEvent;
    Event<int, int> CheckPercentageEvent; // (required, current)
    Event<int, int> CheckCollectedEvent;  // (to collect, collected)

  private:
    // The record's members before the board snapshot.
    [[nodiscard]] Json RecordHead() const;
    void Init(int id, std::uint32_t price, WLevel level, bool isTerminable,
              const std::vector<ElementWeights>& availableIDWs, std::uint32_t elementsCount,
              std::uint32_t percentage);
    void Finish(std::string fileName, std::uint32_t movesBase);

    Event<int> changeCompleteMovesEvent;
};
