#include "app/BoardBot.h"

#include "app/BoardDriver.h"
#include "board/GridCell.h"
#include "board/MatchGrid.h"
#include "board/MatchGroupsHelper.h"
#include "board/TouchManager.h"
#include "board/TouchPad.h"
#include "board/objects/FallingObject.h"
#include "board/objects/MatchObject.h"
#include "board/objects/OverlayObject.h"
#include "board/objects/UnderlayObject.h"
#include "platform/Random.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"
#include "platform/ui/Button.h"
#include "play/MatchBoard.h"
#include "services/VideoAdScreen.h"
#include "ui/MatchGUIController.h"
#include "ui/MatchScene.h"
#include "ui/MatchWindows.h"
#include "ui/map/MapWindows.h"

#include <algorithm>
#include <compare>
#include <set>
#include <utility>
#include <vector>

namespace {
// What a swap would bring; a larger value is a better move.
struct MoveValue {
    int targets = 0; // pieces and hits the targets still need
    int bombs = 0;   // bombs made or set off
    int length = 0;  // cells collected
    auto operator<=>(const MoveValue&) const = default;
};

// The value of swapping the pieces of `a` and `b`, judged on the lines the swap completes
// through the two cells; what falls in afterwards is left to chance.
MoveValue ValueOfSwap(const MatchGrid& grid, const TargetTable& targets, GridCell* a, GridCell* b) {
    auto idAt = [&](int row, int column) {
        if (!grid.ok(row, column)) return -1;
        GridCell* cell = grid(row, column);
        if (cell == a)
            cell = b;
        else if (cell == b)
            cell = a;
        // The piece being moved matches wherever it goes; one under a blocking overlay stays out.
        const bool moved = cell == a || cell == b;
        if (!cell->Match() || (!moved && !cell->IsMatchable())) return -1;
        return cell->Match()->GetID();
    };
    std::set<std::pair<int, int>> line;
    MoveValue value;
    for (GridCell* at : {a, b}) {
        const int id = idAt(at->Row, at->Column);
        if (id <= 0) continue;
        int runs = 0;
        for (const auto& [dr, dc] : {std::pair{0, 1}, std::pair{1, 0}}) {
            int from = 0, to = 0;
            while (idAt(at->Row - dr * (from + 1), at->Column - dc * (from + 1)) == id)
                ++from;
            while (idAt(at->Row + dr * (to + 1), at->Column + dc * (to + 1)) == id)
                ++to;
            const int length = from + to + 1;
            if (length < 3) continue;
            ++runs;
            if (length >= 4) ++value.bombs;
            for (int i = -from; i <= to; ++i)
                line.emplace(at->Row + dr * i, at->Column + dc * i);
        }
        if (runs == 2) ++value.bombs; // an L, T or cross
    }
    auto needs = [&](int id) {
        const TargetData* t = targets.Find(id);
        return t && !t->Achieved();
    };
    // Side hits on blocking overlays, and falling items that a cleared cell below lets drop, count
    // once each however many cells of the line reach them.
    std::set<std::pair<int, int>> sideHits, falling;
    for (const auto& [row, column] : line) {
        for (int above = row - 1; above >= 0; --above)
            if (const GridCell* up = grid(above, column);
                up && up->Falling() && needs(up->Falling()->GetID()))
                falling.emplace(above, column);
        GridCell* cell = grid(row, column);
        if (needs(idAt(row, column))) ++value.targets;
        if (cell->Overlay() && needs(cell->Overlay()->GetID())) ++value.targets;
        if (cell->Underlay() && needs(cell->Underlay()->GetID())) ++value.targets;
        if (cell->HasBomb()) ++value.bombs;
        for (GridCell* n :
             {cell->Neighbors.Top, cell->Neighbors.Bottom, cell->Neighbors.Left, cell->Neighbors.Right})
            if (n && n->Overlay() && n->Overlay()->BlockMatch() && needs(n->Overlay()->GetID()))
                sideHits.emplace(n->Row, n->Column);
    }
    value.targets += static_cast<int>(sideHits.size() + falling.size());
    value.length = static_cast<int>(line.size());
    return value;
}

// The best of the possible moves, the first listed among equals; none when no move names its cells.
const MatchGroup* BestMove(const MatchGroupsHelper& moves, const MatchBoard& board) {
    const MatchGroup* chosen = nullptr;
    MoveValue best;
    for (const auto& group : moves.mgList) {
        if (!group->est1 || !group->est2) continue;
        const MoveValue value = ValueOfSwap(*board.grid, board.Targets, group->est1, group->est2);
        if (!chosen || value > best) {
            chosen = group.get();
            best = value;
        }
    }
    return chosen;
}

// The video being shown: the ad networks put it straight under the persistent root, so the bot,
// which asks every frame, need not search the whole tree.
VideoAdScreen* ShownVideo() {
    for (const auto& child : SceneManager::Get().Persistent().Children())
        if (child->Is(NodeKind::Canvas))
            if (auto* video = dynamic_cast<VideoAdScreen*>(child.get())) return video;
    return nullptr;
}
} // namespace

bool BoardBot::AnswerWindow(Result& result) {
    // A video being shown is watched to its end, then closed.
    if (auto* video = ShownVideo(); video && !video->IsDestroyed()) {
        if (!video->Completed() || !video->closeButton || !video->closeButton->ActiveInHierarchy())
            return false;
        driver.Click(*video->closeButton);
        return true;
    }
    auto* gui = MatchGUIController::Instance();
    if (!gui) return false;
    // The topmost window takes the presses, so it is answered first.
    const auto& popups = gui->PopupsList();
    for (auto it = popups.rbegin(); it != popups.rend(); ++it) {
        auto w = LockAlive(*it);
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
        // The map's windows met on the way (level-up reward, a full storage): the last button goes on.
        if (auto* mm = dynamic_cast<MapMessage*>(w.get()); mm && !mm->buttons.empty()) {
            driver.Click(*mm->buttons.back());
            return true;
        }
        // A worn-out tool: a video repairs it once a play, else the play is left for the map.
        if (auto* repair = dynamic_cast<ToolRepairWindow*>(w.get())) {
            const bool video = repair->videoButton && repair->videoButton->ActiveInHierarchy() &&
                               repair->videoButton->interactable && result.repairVideos == 0;
            if (video) {
                ++result.repairVideos;
                driver.Click(*repair->videoButton);
            } else {
                result.toolWorn = true;
                driver.Click(*repair->mapButton);
            }
            return true;
        }
        // A stuck board: a booster that helps when there is one, else the play is given up.
        // A board with no move: the video's shuffle costs nothing, so it comes first (as long as
        // videos come); out of moves, the bot does not buy more.
        if (auto* stuck = dynamic_cast<NoMovesWindow*>(w.get())) {
            const bool video = w->Name() == "NoMovesWindow" && stuck->videoButton &&
                               stuck->videoButton->ActiveInHierarchy() && result.shuffleVideos < 10;
            if (video) {
                ++result.shuffleVideos;
                driver.Click(*stuck->videoButton);
                return true;
            }
            // More moves are bought once a play: the figures are of what the board allows.
            const bool outOfMoves = w->Name() != "NoMovesWindow";
            const bool buy = !stuck->boosterButtons.empty() && (!outOfMoves || result.boughtMoves == 0);
            if (buy && outOfMoves) ++result.boughtMoves;
            Button* b = buy ? stuck->boosterButtons.front() : stuck->giveUpButton;
            if (b == stuck->giveUpButton) result.lost = true;
            if (b) driver.Click(*b);
            return b != nullptr;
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

std::optional<BoardBot::Swap> BoardBot::ChooseMove(const MatchBoard& board) const {
    MatchGroupsHelper moves(board.grid);
    moves.CreateGroups(2, true);
    if (moves.Length() == 0) return std::nullopt;
    const MatchGroup* chosen =
        strategy == BotStrategy::Greedy ? BestMove(moves, board)
        : strategy == BotStrategy::Random
            ? moves.mgList[static_cast<std::size_t>(Random::Range(0, moves.Length()))].get()
            : moves.mgList.front().get();
    if (!chosen || !chosen->est1 || !chosen->est2) return std::nullopt;
    return Swap{chosen->est2, chosen->est1};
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
    // A worn-out tool takes no swipe: the play is over until a repair.
    result.toolWorn = TouchManager::ToolWornOut && TouchManager::ToolWornOut();
    if (result.toolWorn) return false;
    // An armed grid booster (a hammer bought for a stuck board) waits for a tap on a piece.
    if (board->Context.boosters.HasActive && board->Context.boosters.HasActive()) {
        MatchGrid& grid = *board->grid;
        for (int r = 0; r < grid.vertSize; ++r)
            for (int c = 0; c < grid.horSize; ++c)
                if (GridCell* cell = grid(r, c); cell && cell->Match()) {
                    driver.Tap(*cell);
                    return true;
                }
        return false;
    }
    const auto swap = ChooseMove(*board);
    if (!swap) return false;
    if (result.moves == 0 && !board->WinContr->IsTimeLevel) movesLimit = board->WinContr->MovesRest;
    driver.Swipe(*swap->from, *swap->to);
    ++result.moves;
    return true;
}

BoardBot::Result BoardBot::PlayLevel(int maxFrames) {
    Result result;
    int idle = 0, wornIdle = 0;
    auto& scenes = SceneManager::Get();
    while (result.frames < maxFrames) {
        if (scenes.ActiveScene() != MatchScene::Index && (result.won || result.lost || result.toolWorn))
            break;
        const auto before = Time::frameCount();
        if (AnswerWindow(result) || MakeMove(result)) {
            idle = 0;
        } else {
            driver.RunFrames(1);
            // Only a board that has waited for a player, with nothing to play, for the whole of
            // `patience` is stuck: animations (touch off meanwhile) and the automatic finish just
            // take time.
            idle = WaitsForPlayer() ? idle + 1 : 0;
            if (idle > patience && !(result.won || result.lost || result.toolWorn)) break;
            // Worn out, and no repair window came in three seconds: the caller leaves the play.
            const bool bare = MatchGUIController::Instance() && MatchGUIController::Instance()->HasNoPopUp();
            wornIdle = result.toolWorn && bare ? wornIdle + 1 : 0;
            if (wornIdle > 90) break;
        }
        result.frames += static_cast<int>(Time::frameCount() - before);
        if ((result.won || result.lost || result.toolWorn) && scenes.ActiveScene() != MatchScene::Index)
            break;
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
