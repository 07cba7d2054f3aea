#include "app/BoardBot.h"

#include "app/BoardDriver.h"
#include "board/GridCell.h"
#include "board/MatchGrid.h"
#include "board/MatchGroupsHelper.h"
#include "board/TouchPad.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"
#include "platform/ui/Button.h"
#include "play/MatchBoard.h"
#include "ui/MatchGUIController.h"
#include "ui/MatchScene.h"
#include "ui/MatchWindows.h"

bool BoardBot::AnswerWindow(Result& result) {
    auto* gui = MatchGUIController::Instance();
    if (!gui) return false;
    for (const auto& weak : gui->PopupsList()) {
        auto w = LockAlive(weak);
        if (!w || !w->IsVisible) continue;
        if (auto* m = dynamic_cast<MissionWindow*>(w.get())) {
            driver.Click(*m->playButton);
            return true;
        }
        if (auto* v = dynamic_cast<VictoryWindow*>(w.get())) {
            result.won = true;
            driver.Click(*v->continueButton);
            return true;
        }
        if (auto* l = dynamic_cast<LooseWindow*>(w.get())) {
            result.lost = true;
            driver.Click(*l->mapButton);
            return true;
        }
        if (auto* msg = dynamic_cast<MessageWindow*>(w.get())) {
            if (w->Name() == "ToolRepairWindow") result.lost = true;
            Button* b = msg->yesButton ? msg->yesButton : msg->noButton;
            if (b) driver.Click(*b);
            return b != nullptr;
        }
    }
    return false;
}

bool BoardBot::MakeMove(Result& result) {
    auto* board = MatchBoard::Instance();
    if (!board || !board->CanPlay() || !board->grid || !board->WinContr) return false;
    if (board->WinContr->Result != GameResult::None) return false;
    const auto state = board->MbState;
    if (state == MatchBoardState::Fill || state == MatchBoardState::Collect) return false;
    // A window being opened takes every press.
    if (auto* gui = MatchGUIController::Instance(); gui && !gui->HasNoPopUp()) return false;
    auto* pad = TouchPad::Instance();
    if (!pad || !pad->TouchActivity() || !board->grid->NoPhys()) return false;
    MatchGroupsHelper moves(board->grid);
    moves.CreateGroups(2, true);
    if (moves.Length() == 0) return false;
    const auto& first = *moves.mgList.front();
    if (!first.est1 || !first.est2) return false;
    driver.Swipe(*first.est2, *first.est1);
    ++result.moves;
    return true;
}

BoardBot::Result BoardBot::PlayLevel(int maxFrames) {
    Result result;
    int idle = 0;
    auto& scenes = SceneManager::Get();
    while (result.frames < maxFrames) {
        if (scenes.ActiveScene() != MatchScene::Index && (result.won || result.lost)) break;
        const auto before = Time::frameCount();
        if (AnswerWindow(result) || MakeMove(result)) {
            idle = 0;
        } else {
            driver.RunFrames(1);
            // Only a board that has waited for a player, with nothing to play, for the whole of
            // `patience` is stuck: animations (touch off meanwhile) and the automatic finish just
            // take time.
            idle = WaitsForPlayer() ? idle + 1 : 0;
            if (idle > patience && !(result.won || result.lost)) break;
        }
        result.frames += static_cast<int>(Time::frameCount() - before);
        if ((result.won || result.lost) && scenes.ActiveScene() != MatchScene::Index) break;
    }
    return result;
}

bool BoardBot::WaitsForPlayer() {
    auto* board = MatchBoard::Instance();
    auto* pad = TouchPad::Instance();
    return board && board->MbState == MatchBoardState::Waiting && board->WinContr &&
           board->WinContr->Result == GameResult::None && pad && pad->TouchActivity() && board->grid &&
           board->grid->NoPhys();
}
