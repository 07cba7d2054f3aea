#pragma once

#include "platform/Event.h"
#include "play/GameResult.h"

#include <memory>
#include <vector>

class GridCell;
class MatchBoard;
class MatchGrid;
class MissionConstruct;
class SessionTimer;

// Moves, time and result of one play. A contract play is won as soon as the contract reports its
// garbage collected; a mission play is won when every target is reached and the score target
// is met, and moves left over are spent automatically first (WinAuto).
class WinController {
  public:
    WinController(const MissionConstruct& mission, MatchBoard& board);
    ~WinController();
    WinController(const WinController&) = delete;
    WinController& operator=(const WinController&) = delete;

    // Called each time the board settles without matches, and when the time of a timed level is up.
    void CheckResult();
    // The supply of pieces is used up and no move is left: a mission play can no longer be won
    // and is lost. A contract keeps its board for another visit.
    void SupplyExhausted();
    void MakeMove();
    void SetMoves(int count);
    void AddMoves(int count) { SetMoves(MovesRest + count); }
    // Extra seconds for a timed level; nothing for a move level.
    void AddSeconds(float seconds);
    // Every frame with the game time: ticks the timer of a timed level.
    void Update(float time);
    // Starts the countdown of a timed level (when the play begins).
    void StartTimer();

    [[nodiscard]] bool HasMoves() const { return IsTimeLevel || MovesRest > 0; }
    [[nodiscard]] bool HasTimeToMove() const { return !IsTimeLevel || TimeRest > 0; }
    [[nodiscard]] bool HasScoreTarget() const { return ScoreTarget > 0; }
    [[nodiscard]] bool ObjectTargetsIsCollected() const;

    GameResult Result = GameResult::None;
    int MovesRest = 0;
    int movesCostrain = 0;
    bool IsTimeLevel = false;
    int timeCostrain = 0;
    std::unique_ptr<SessionTimer> Timer;
    int TimeRest = 0;
    int ScoreTarget = 0;
    MatchBoard& mBoard;
    MatchGrid* mGrid = nullptr;
    std::vector<GridCell*> botDynCells;

    Event<int> ChangeMovesEvent;
    Event<> MovesLeft5Event;
    Event<float> TimerTickEvent;
    Event<> TimerLeft30Event;
    Event<> LevelWinEvent;
    Event<> AutoWinEvent;
    Event<> LevelPreLooseEvent;
    Event<> LevelLooseEvent;

  private:
    void CheckContractResult();
    void CheckMissionResult();
    void RaiseLoss(GameResult loss, const Event<>& notification);

    std::vector<Connection> timerConnections;
};
