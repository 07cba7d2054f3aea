/*
 * Tracks the moves and time of a play and decides its result each time CheckResult is called. A
 * contract play asks the contract, while a mission play compares targets, score and the moves or
 * time left. The verdict goes out through events. A loss stands in Result only while its event
 * runs, so a later check can judge the play again.
 */
#include "play/WinController.h"

#include "board/MatchGrid.h"
#include "board/MissionConstruct.h"
#include "economy/SessionTimer.h"
#include "platform/Log.h"
#include "play/MatchBoard.h"
#include "play/PlayContext.h"
#include "player/MatchPlayer.h"

WinController::WinController(const MissionConstruct& mission, MatchBoard& board) : mBoard(board) {
    mGrid = board.grid;
    movesCostrain = MovesRest = mission.MovesConstrain();
    ScoreTarget = mission.ScoreTarget();
    if (mGrid) botDynCells = mGrid->GetBottomDynCells();
    timeCostrain = mission.TimeConstrain();
    IsTimeLevel = timeCostrain > 0;
    if (!IsTimeLevel) return;

    // Moves do not limit a timed level; with the count at 0, a met mission goal wins at once
    // instead of passing through WinAuto.
    MovesRest = 0;
    Timer = std::make_unique<SessionTimer>(static_cast<float>(timeCostrain));
    timerConnections.push_back(
        Timer->TickRestFullSecondsEvent.Subscribe([this](float s) { TimerTickEvent.Raise(s); }));
    timerConnections.push_back(Timer->TickRestFullSecondsEvent.Subscribe([this](float s) {
        TimeRest = static_cast<int>(s);
        if (TimeRest == 30) TimerLeft30Event.Raise();
    }));
    timerConnections.push_back(Timer->TimePassedEvent.Subscribe([this] {
        // A play already won or in WinAuto is not judged again when the time runs out.
        if (Result == GameResult::None) CheckResult();
    }));
}

WinController::~WinController() = default;

void WinController::StartTimer() {
    if (Timer) Timer->Start();
}

void WinController::Update(float time) {
    if (Timer) Timer->Update(time);
}

void WinController::AddSeconds(float seconds) {
    if (Timer) Timer->AddTimeSpan(seconds);
}

void WinController::SetMoves(int count) {
    const int value = count < 0 ? 0 : count;
    if (value != MovesRest) {
        MovesRest = value;
        ChangeMovesEvent.Raise(MovesRest);
    }
    if (MovesRest == 5) MovesLeft5Event.Raise();
}

// In a timed level the count stays clamped at 0 and raises no change event, yet the contract and
// the tool still count the move.
void WinController::MakeMove() {
    SetMoves(MovesRest - 1);
    if (auto contract = mBoard.Context.contract) contract->AddCompleteMoves(1);
    if (auto tool = mBoard.Context.tool) tool->AddForce(-1);
}

bool WinController::ObjectTargetsIsCollected() const {
    return mBoard.Targets.AllAchieved();
}

void WinController::CheckResult() {
    if (mBoard.Context.contract)
        CheckContractResult();
    else
        CheckMissionResult();
}

void WinController::SupplyExhausted() {
    if (mBoard.Context.contract || Result != GameResult::None) return;
    Log::Info("no pieces and no moves left - > loose");
    RaiseLoss(GameResult::Loose, LevelLooseEvent);
}

void WinController::CheckContractResult() {
    auto contract = mBoard.Context.contract;
    if (Result == GameResult::Win) {
        // Once won, the contract is not asked again: later checks only save the board, so the win
        // event is not repeated.
        if (mGrid) contract->SaveGridState(mGrid->GetState());
        return;
    }
    const auto board = mGrid ? mGrid->GetState() : std::vector<GridCellState>{};
    if (!contract->IsGarbageCollected(mBoard.Targets, mGrid ? &board : nullptr)) return;
    // Set before the event, so that a check made by a listener finds the play already won.
    Result = GameResult::Win;
    LevelWinEvent.Raise();
    Log::Info("win------------------");
}

void WinController::RaiseLoss(GameResult loss, const Event<>& notification) {
    Result = loss;
    notification.Raise();
    // Back to None so that extra moves or seconds can continue the play; a listener that needs the
    // loss must read it during the event.
    Result = GameResult::None;
}

void WinController::CheckMissionResult() {
    auto* player = MatchPlayer::Instance();
    const int score = player ? player->LevelScore() : 0;
    if (ObjectTargetsIsCollected() && score >= ScoreTarget) {
        if (Result == GameResult::Win) return;
        // With 3 moves left, the first check raises AutoWinEvent and sets WinAuto; later checks
        // stay quiet until the moves reach 0, and then the play is won.
        if (MovesRest == 0) {
            Result = GameResult::Win;
            LevelWinEvent.Raise();
            Log::Info("contract target achieved - > win------------------");
            return;
        }
        if (Result != GameResult::WinAuto) AutoWinEvent.Raise();
        Result = GameResult::WinAuto;
        return;
    }
    if (IsTimeLevel) {
        if (Timer && Timer->IsTimePassed())
            RaiseLoss(GameResult::Loose, LevelLooseEvent);
        else
            Result = GameResult::None;
        return;
    }
    if (MovesRest <= 0) {
        // RaiseLoss leaves PreLoose in place while its event runs, so a nested check does not warn
        // a second time.
        const bool lastChance = mBoard.NeedAlmostMessage();
        if (lastChance && Result != GameResult::PreLoose)
            RaiseLoss(GameResult::PreLoose, LevelPreLooseEvent);
        else if (!lastChance)
            RaiseLoss(GameResult::Loose, LevelLooseEvent);
        return;
    }
    Result = GameResult::None;
}
