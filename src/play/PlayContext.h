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
    // The completion check after a move: the collected counts and the board snapshot (none without
    // a board) are saved together, in one record.
    virtual bool IsGarbageCollected(const TargetTable& targets, const std::vector<GridCellState>* board) = 0;
    virtual void AddCompleteMoves(int count) = 0;
    [[nodiscard]] virtual int CompleteMoves() const = 0;
    // The move budget that decides the stars.
    [[nodiscard]] virtual int Moves() const = 0;
    [[nodiscard]] virtual int GetStars() const = 0;
    [[nodiscard]] virtual float Price() const = 0;
    [[nodiscard]] virtual int FeatureReward() const = 0;
    [[nodiscard]] virtual int ElementsCount() const = 0;
    // The play was won: the contract is done with these stars, saved at once.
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

// The windows a play opens; the match scene provides them. Without them the board plays on
// without showing anything (the briefing is then skipped).
class PlayWindows {
  public:
    virtual ~PlayWindows() = default;
    // The briefing; `closeCallback` starts the play.
    virtual void ShowMission(Action closeCallback) = 0;
    virtual void ShowWin(Action closeCallback) = 0;
    virtual void ShowToolRepair() = 0;
    virtual void ShowTutorial(std::string_view key) = 0;
    // No swap is possible on the board: tell the player and offer what can help; giveUp ends
    // the play as lost. Without such a window the play is given up at once.
    virtual void ShowNoMoves(Action giveUp) {
        if (giveUp) giveUp();
    }
};

// Everything one play of the board works with besides the level: the contract and tool of the
// location being played, the reporter, the player's boosters and the windows. The scene sets it
// on the board before the board's first frame; any part may be empty and is then left out.
struct PlayContext {
    std::shared_ptr<PlayContract> contract;
    std::shared_ptr<PlayTool> tool;
    std::shared_ptr<PlayAnalytics> analytics;
    PlayBoosters boosters;
    std::shared_ptr<PlayWindows> windows;
};
