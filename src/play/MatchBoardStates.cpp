// The board's per-frame state machine and the player's input on the cells.
#include "board/GridCell.h"
#include "board/MatchGroupsHelper.h"
#include "board/SpawnController.h"
#include "board/SwapHelper.h"
#include "board/TouchManager.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "play/MatchBoard.h"
#include "player/MatchPlayer.h"
#include "sequencing/SimpleTween.h"

#include <algorithm>

// Per-frame update

void MatchBoard::update() {
    if (!canPlay || !WinContr || !grid) return;
    if (WinContr->Result == GameResult::Win || WinContr->Result == GameResult::Loose) return;
    WinContr->Update(Time::time());
    if (WinContr->Result == GameResult::Win) return;
    switch (MbState) {
    case MatchBoardState::Fill:
        FillState();
        break;
    case MatchBoardState::Collect:
        CollectState();
        break;
    case MatchBoardState::ShowEstimate:
        EstimateState();
        break;
    case MatchBoardState::Iddle:
        IddleState();
        break;
    case MatchBoardState::Waiting:
        break;
    }
}

void MatchBoard::FillState() {
    grid->GetFreeCells(true, freeCells);
    if (!freeCells.empty()) {
        SetControlActivity(false, false);
        FillGridByStep(freeCells);
    } else if (grid->NoPhys()) {
        MbState = MatchBoardState::Collect;
    }
}

void MatchBoard::FillGridByStep(const std::vector<GridCell*>& cells) {
    // Either every cell of a refill plays the fill sound or none does.
    const bool sound = SoundPlayFill && (2 + cells.size()) % 2 == 0;
    for (GridCell* c : cells) {
        if (sound)
            SimpleTween::Value(this, 0, 1, 0.2f).AddCompleteCallBack([this] {
                if (SoundPlayFill) SoundPlayFill();
            });
        c->FillGrab(nullptr);
    }
}

void MatchBoard::CollectState() {
    MbState = MatchBoardState::Waiting;
    collected = 0;
    if (grid->HasFreeCells(true)) {
        MbState = MatchBoardState::Fill;
        return;
    }
    SetControlActivity(false, false);
    CollectFalling(nullptr);
    CollectGroups->CancelTweens();
    CollectGroups->CreateGroups(3, false);
    if (CollectGroups->Length() > 0) {
        CollectGroups->CollectMatchGroups([this] { MbState = MatchBoardState::Fill; });
        return;
    }
    SetControlActivity(true, true);
    WinContr->CheckResult();
    if (grid->HasFreeCells(true)) {
        MbState = MatchBoardState::Fill;
        return;
    }
    MbState = MatchBoardState::ShowEstimate;
    SettleMove();
    const auto result = WinContr->Result;
    auto tool = Context.tool;
    if (tool && tool->Force() <= 0 && result != GameResult::WinAuto && result != GameResult::Win)
        if (Context.windows) Context.windows->ShowToolRepair();
}

void MatchBoard::EstimateState() {
    if (!grid->NoPhys()) return;
    // A cell that only now can be reached (its source has arrived) is filled before anything
    // is judged; a board with a hole in it is no stuck board. Behind the briefing the holes the
    // first fill may leave (where the supply holds overlay or underlay kinds) wait for the play.
    if (grid->HasFreeCells(true)) {
        if (playBegun) MbState = MatchBoardState::Fill;
        return;
    }
    MbState = MatchBoardState::Waiting;
    EstimateGroups->CancelTweens();
    EstimateGroups->CreateGroups(2, true);
    // Moves left over after the targets are met are spent even when no swap is possible: the
    // automatic step has ways that need none, and a fallback that ends the play.
    if (WinContr->Result == GameResult::WinAuto) {
        MakeStep();
        return;
    }
    if (EstimateGroups->Length() == 0) {
        if (!playBegun) return; // looked at again once the play begins
        // Nothing will change without help: the player is told each time the board settles
        // stuck, so a booster that left it stuck brings the offer (and Give up) back.
        auto giveUp = [this] { WinContr->SupplyExhausted(); };
        if (Context.windows)
            Context.windows->ShowNoMoves(giveUp);
        else
            giveUp();
        return;
    }
    lastiEstimateShowed = Time::time();
    auto* p = MatchPlayer::Instance();
    if (p && p->Hardmode() == HardMode::Hard) {
        MbState = MatchBoardState::Iddle;
        return;
    }
    hintShowing = true;
    EstimateGroups->ShowNextEstimateMatchGroups([this] {
        hintShowing = false;
        // A swap made while the hint played has moved the board on: its collection must not be
        // skipped.
        if (MbState == MatchBoardState::Waiting) MbState = MatchBoardState::Iddle;
    });
}

void MatchBoard::IddleState() {
    const float now = Time::time();
    if (now - lastPlayTime >= 5.3f && !grid->Cells.empty()) {
        grid->Cells[Random::Range(0, static_cast<int>(grid->Cells.size()))]->PlayIddle();
        lastPlayTime = now;
    }
    if (now - lastiEstimateShowed >= 5.0f) {
        lastiEstimateShowed = now;
        MbState = MatchBoardState::ShowEstimate;
    }
}

void MatchBoard::SetControlActivity(bool activityGrid, bool activityMenu) {
    // While paused the grid stays locked; what is asked for applies at the resume.
    if (paused) {
        resumeGrid = activityGrid;
        resumeMenu = activityMenu;
        activityGrid = false;
    }
    TouchManager::SetTouchActivity(activityGrid);
    if (activityMenu == menuActive) return; // every step of a refill asks again
    menuActive = activityMenu;
    MenuActivityEvent.Raise(activityMenu);
}

bool MatchBoard::WaitsForPlayer() const {
    if (!canPlay || !grid || !WinContr || !menuActive || Time::timeScale() == 0) return false;
    if (MbState == MatchBoardState::Fill || MbState == MatchBoardState::Collect) return false;
    const auto r = WinContr->Result;
    if (r == GameResult::Win || r == GameResult::Loose || r == GameResult::WinAuto) return false;
    return grid->NoPhys() && !grid->HasFreeCells(true);
}

// Input

void MatchBoard::MatchPointerDownHandler(GridCell* c) {
    if (GMode != GameMode::Play || !grid || !grid->NoPhys() || !CollectGroups) return;
    CollectGroups->CancelTweens();
    EstimateGroups->CancelTweens();
    // A hint broken off by the press never reports its end: go on idling.
    if (hintShowing) {
        hintShowing = false;
        if (MbState == MatchBoardState::Waiting) MbState = MatchBoardState::Iddle;
    }
    if (Context.boosters.HasActive && Context.boosters.HasActive()) {
        // An armed booster waits while pieces still move: the tap is refused, nothing is spent.
        if (WaitsForPlayer()) ApplyBooster(c);
    } else if (c && c->HasBomb() && settings.bombType == BombType::DynamicClick)
        ExplodeClickBomb(c);
}

void MatchBoard::MatchDragEnterHandler(GridCell*) {
    if (GMode == GameMode::Play) SwapHelper::Swap();
}

void MatchBoard::MatchBeginSwapHandler(GridCell*) {
    SetControlActivity(false, false);
    SaveUndoState();
}

void MatchBoard::MatchEndSwapHandler(GridCell*) {
    if (GMode != GameMode::Play || !CollectGroups) return;
    collected = 0;
    CollectGroups->CreateGroups(3, false);
    if (CollectGroups->Length() == 0 && !settings.anySwap) {
        SwapHelper::UndoSwap([this] {
            SetControlActivity(true, true);
            MbState = MatchBoardState::Fill;
        });
        return;
    }
    SetControlActivity(true, true);
    HoldMoveWrites();
    WinContr->MakeMove();
    MbState = MatchBoardState::Fill;
}

void MatchBoard::ApplyBooster(GridCell* gCell) {
    collected = 0;
    if (!Context.boosters.HasActive || !Context.boosters.HasActive() || !gCell) return;
    MbState = MatchBoardState::Waiting;
    SetControlActivity(false, false);
    HoldMoveWrites();
    Context.boosters.ApplyActive(*gCell, [this] { MbState = MatchBoardState::Fill; });
}

void MatchBoard::ExplodeClickBomb(GridCell* c) {
    if (!c || !c->DynamicClickBomb()) return;
    MbState = MatchBoardState::Waiting;
    SetControlActivity(false, false);
    HoldMoveWrites();
    WinContr->MakeMove();
    c->ExplodeBomb(0, settings.showBombExplode, settings.showWhirlWind, true, settings.dragExplode, true,
                   settings.flyCollected, [this] { MbState = MatchBoardState::Fill; });
}
