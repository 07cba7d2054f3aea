#pragma once

#include "platform/Event.h"

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

class GridCell;
class GridCellState;
class ObjectSetCollection;
class TargetTable;

// What a play of the board needs from the contract being played. The contract model implements
// it; a play without a contract (a mission level) has none.
class PlayContract {
  public:
    virtual ~PlayContract() = default;

    [[nodiscard]] virtual int Id() const = 0;
    // 0 for a contract with targets, the required share for a volume contract.
    [[nodiscard]] virtual unsigned Percentage() const = 0;
    [[nodiscard]] virtual const ObjectSetCollection& Elements() const = 0;
    [[nodiscard]] virtual const ObjectSetCollection& ToCollect() const = 0;
    [[nodiscard]] virtual const ObjectSetCollection& Collected() const = 0;
    // The board snapshot saved by an earlier visit; null when there is none.
    [[nodiscard]] virtual const std::vector<GridCellState>* GridState() const = 0;
    virtual void SaveGridState(const std::vector<GridCellState>& state) = 0;
    // The completion check after a move; stores the collected counts.
    virtual bool IsGarbageCollected(const TargetTable& targets) = 0;
    virtual void AddCompleteMoves(int count) = 0;
    [[nodiscard]] virtual int CompleteMoves() const = 0;
    // The move budget that decides the stars.
    [[nodiscard]] virtual int Moves() const = 0;
    [[nodiscard]] virtual int GetStars() const = 0;
    [[nodiscard]] virtual float Price() const = 0;
    [[nodiscard]] virtual int FeatureReward() const = 0;
    [[nodiscard]] virtual int ElementsCount() const = 0;
    // The play was won and its window closed: the contract is done with these stars.
    virtual void CompleteContract(int receivedStars) = 0;
    // Raised with the new completed-move count.
    [[nodiscard]] virtual Event<int>& ChangeCompleteMovesEvent() = 0;
};

// The tool of the location being played: every move wears it by one point of force.
class PlayTool {
  public:
    virtual ~PlayTool() = default;
    [[nodiscard]] virtual int Force() const = 0;
    [[nodiscard]] virtual int MaxForce() const = 0;
    // Adds (a negative count spends) force, clamped to 0 … MaxForce.
    virtual void AddForce(int count) = 0;
};

// The analytics events the board sends; absent when there is no reporter.
class PlayAnalytics {
  public:
    virtual ~PlayAnalytics() = default;
    virtual void EventCollectCombo(int elementID, int comboCount) = 0;
    virtual void EventCollectFalling() = 0;
    virtual void EventCollectParts(int amount) = 0;
};

// The armed boosters of the player, reached by the board at a tap and at a win.
struct PlayBoosters {
    std::function<bool()> HasActive;
    std::function<void(GridCell& cell, Action completeCallBack)> ApplyActive;
    // Clears the use flag of every booster that has it set.
    std::function<void()> ClearUsed;
};

// The shared values a play reads from the rest of the game (the current contract and tool of
// the location being played, the reporters). Each may be empty; the board then plays without it.
struct PlayLinks {
    static inline std::shared_ptr<PlayContract> CurrentContract;
    static inline std::shared_ptr<PlayTool> CurrentTool;
    static inline std::shared_ptr<PlayAnalytics> Analytics;
    static inline PlayBoosters Boosters;

    static void Reset() {
        CurrentContract.reset();
        CurrentTool.reset();
        Analytics.reset();
        Boosters = {};
    }
};
