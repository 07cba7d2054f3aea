// The automatic finish of a won play and the shuffle of a board without moves.
#include "board/GridCell.h"
#include "board/MatchGroupsHelper.h"
#include "board/objects/BombObject.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "play/MatchBoard.h"
#include "sequencing/ParallelTween.h"
#include "sequencing/TweenSeq.h"

#include <algorithm>

// Automatic finish

void MatchBoard::MakeStep() {
    // The moves spent over the coming frames are saved together when the board settles, as a
    // swap's are: a quit half-way keeps the state before the step.
    HoldMoveWrites();
    // A bomb on the board is used first, ahead of both branches below. In Waiting, update() runs
    // no step, so nothing else starts until the explosion calls back.
    if (GridCell* bombCell = grid->GetBomb()) {
        SetControlActivity(false, false);
        MbState = MatchBoardState::Waiting;
        bombCell->ExplodeBomb(0, true, false, true, settings.dragExplode, false, settings.flyCollected,
                              [this] {
                                  WinContr->MakeMove();
                                  MbState = MatchBoardState::Fill;
                                  SetControlActivity(true, true);
                              });
        return;
    }
    if (settings.fastAuto) {
        // Each explosion below calls MakeMove once, so no more areas are asked for than there are
        // moves left: 2 moves give n = 2, while 5 give n = 3 and leave the rest for a later step.
        const int n = std::min(WinContr->MovesRest, 3);
        auto cells = grid->GetRandomMatch(n);
        if (!cells.empty()) {
            SetControlActivity(false, false);
            MbState = MatchBoardState::Waiting;
            auto line = [](const CellArray<GridCell>* l) {
                std::vector<GridCell*> area;
                if (l)
                    for (GridCell* c : l->cells)
                        if (c) area.push_back(c);
                return area;
            };
            if (cells.size() > 2)
                BombObject::ExplodeArea(line(cells[2]->GColumn), 0, true, false, true, true, true,
                                        [this] { WinContr->MakeMove(); });
            if (cells.size() > 1)
                BombObject::ExplodeArea(line(cells[1]->GRow), 0.05f, true, false, true, true, true,
                                        [this] { WinContr->MakeMove(); });
            // cells[0] is there in every non-empty pick and has the longest delay, so its callback
            // alone hands the board back to Fill.
            BombObject::ExplodeArea(line(cells[0]->GRow), 0.15f, true, false, true, true, true, [this] {
                WinContr->MakeMove();
                MbState = MatchBoardState::Fill;
                SetControlActivity(true, true);
            });
            return;
        }
    } else if (EstimateGroups->Length() > 0) {
        // No state is set here: EstimateState has already put the board in Waiting and rebuilt
        // these groups just before it called MakeStep.
        EstimateGroups->SwapEstimate();
        return;
    }
    // Nothing on the board can spend the moves: give them up and let the result decide.
    Log::Info("auto step: nothing to play, moves given up");
    // Reached with fastAuto on when no cell was picked, or with it off when no estimate group
    // exists. Fill leads on through CollectState to CheckResult; left in Waiting, the board would
    // stall.
    WinContr->SetMoves(0);
    MbState = MatchBoardState::Fill;
    SetControlActivity(true, true);
}

void MatchBoard::MixGrid(Action completeCallBack) {
    if (!grid) {
        if (completeCallBack) completeCallBack();
        return;
    }
    if (CollectGroups) CollectGroups->CancelTweens();
    if (EstimateGroups) EstimateGroups->CancelTweens();
    std::vector<GridCell*> cells;
    // Shared because the grab steps run from sequence callbacks that can outlast this call, and
    // all cells must draw from the same pool: a piece taken by one cell is gone for the others.
    auto pool = std::make_shared<std::vector<GridObject*>>();
    for (GridCell* c : grid->Cells)
        if (c->IsMixable()) {
            cells.push_back(c);
            pool->push_back(c->DynamicObject());
        }
    const Vec3 centre = (GridContainer ? GridContainer : this)->GetPosition();
    auto seq = std::make_shared<TweenSeq>();
    seq->Add([cells, centre](Action k) {
        auto jump = std::make_shared<ParallelTween>();
        for (GridCell* c : cells)
            jump->Add([c, centre](Action done) { c->MixJump(centre, std::move(done)); });
        jump->Start([jump, k = std::move(k)] { k(); });
    });
    seq->Add([cells, pool](Action k) {
        auto grab = std::make_shared<ParallelTween>();
        for (GridCell* c : cells)
            grab->Add([c, pool](Action done) {
                if (pool->empty()) return done();
                // Draws without replacement, so the range shrinks with the pool: 3 pieces give
                // Range(0, 3), then Range(0, 2), then Range(0, 1).
                const int i = Random::Range(0, static_cast<int>(pool->size()));
                GridObject* o = (*pool)[i];
                pool->erase(pool->begin() + i);
                c->GrabDynamicObject(o, false, std::move(done));
            });
        grab->Start([grab, k = std::move(k)] { k(); });
    });
    // Fill is set before the caller's callback runs, so that callback may still choose another
    // state. Matches the shuffle happened to form are collected by the usual Fill and Collect
    // steps.
    seq->OnComplete([this, done = std::move(completeCallBack)] {
        MbState = MatchBoardState::Fill;
        if (done) done();
    });
    seq->Start();
}
