/*
 * Turns booster kinds into effects on the board. A grid kind fills a TweenSeq with steps in
 * ApplyToGrid; a step receives a continuation and has to call it for the sequence to go on. Steps
 * can outlive the call that built them, so they hold copies: a Shot with weak references, names
 * and settings, and where needed the list of cells. A cell's place in that list sets its delay, so
 * the order built by GetArea is the order of the effects. The instant kinds use no sequence and
 * act on the board inside ActivateApply.
 */
#include "play/BoosterKinds.h"

#include "board/GridCell.h"
#include "board/MatchGrid.h"
#include "board/SortingOrder.h"
#include "board/objects/Creator.h"
#include "board/objects/MatchObject.h"
#include "platform/Log.h"
#include "play/Booster.h"
#include "play/MatchBoard.h"
#include "sequencing/ParallelTween.h"
#include "sequencing/SimpleTween.h"
#include "sequencing/TweenSeq.h"

#include <cmath>
#include <numbers>

namespace {
// What the steps of one application need once the booster object may be gone.
struct Shot {
    std::weak_ptr<Node> grid; // the steps end quietly when the board was torn down
    // Weak because DestroyLater removes the object while later steps still hold this Shot.
    std::weak_ptr<Node> object;
    std::string anim;
    std::string clip;
    BoardSettings settings;
};

// Copies what the steps need out of arguments that may not live as long as they do. `hit` must not
// be null; a cell without a grid leaves the grid reference empty, and without a board the settings
// keep their defaults.
Shot MakeShot(GridCell* hit, const BoosterObjectData& bData, Node& object) {
    Shot s;
    if (hit->grid) s.grid = hit->grid->weak_from_this();
    s.object = object.weak_from_this();
    s.anim = bData.animTemplate;
    s.clip = bData.privateClip;
    if (auto* board = MatchBoard::Instance()) s.settings = board->settings;
    return s;
}

// The tween from 0 to 1 serves only as a timer. The object is locked when the time is up, not
// before, so one that has gone meanwhile is skipped.
void DestroyLater(const std::weak_ptr<Node>& object, float time) {
    SimpleTween::Value(nullptr, 0, 1, time).AddCompleteCallBack([object] {
        if (auto o = LockAlive(object)) o->Destroy();
    });
}

// The booster animation on a cell after `delay`; continues when the animation has ended.
TweenAction AnimOn(const Shot& s, GridCell* c, float delay) {
    return [s, c, delay](Action k) {
        BoosterFunc::delayAction(s.grid, delay, [s, c, k] {
            Creator::InstantiateAnimTemplate(s.anim, c, c->GetPosition(), SortingOrder::Booster + 1, true, k);
        });
    };
}

// When the grid is gone the step returns without calling `k`, which ends the sequence here: `c` is
// a plain pointer and must not be touched after the board was torn down.
TweenAction CollectWithHits(const Shot& s, GridCell* c, float delay) {
    return [s, c, delay](Action k) {
        if (!Alive(s.grid)) return;
        c->CollectMatch(delay, true, false, true, true, s.settings.showBombExplode, s.settings.dragExplode,
                        s.settings.showWhirlWind, std::move(k));
    };
}

// On arrival: the sound at once, the object gone 0.25 s later.
TweenAction Arrive(const Shot& s) {
    // Calls `k` without waiting for the removal, so the next step overlaps the object's last 0.25
    // s.
    return [s](Action k) {
        Creator::PlaySound(s.clip);
        DestroyLater(s.object, 0.25f);
        k();
    };
}

// Animations and collections run in one parallel group, and the offsets keep a cell's animation
// ahead of its collection. With step 0.1, animFrom 0 and collectFrom 1, cell 0 animates at 0 s and
// is collected from 0.1 s, cell 3 at 0.3 s and 0.4 s.
TweenAction AnimateThenCollect(const Shot& s, const CellsGroup& area, float animStep, int animFrom,
                               int collectFrom) {
    // The cells are copied because `area` is a reference that may be gone when the step runs.
    return [s, cells = area.Cells, animStep, animFrom, collectFrom](Action k) {
        auto group = std::make_shared<ParallelTween>();
        for (size_t i = 0; i < cells.size(); ++i)
            group->Add(AnimOn(s, cells[i], animStep * static_cast<float>(static_cast<int>(i) + animFrom)));
        for (size_t i = 0; i < cells.size(); ++i)
            group->Add(CollectWithHits(s, cells[i],
                                       animStep * static_cast<float>(static_cast<int>(i) + collectFrom)));
        group->Start(std::move(k));
    };
}

// The hit cell, then its neighbours with diagonals that pass the test, in neighbour order.
CellsGroup HitAndNeighbours(GridCell* hit, const std::function<bool(GridCell*)>& take) {
    // The hit cell goes in without passing `take`, so it belongs to the area even if it is not
    // matchable itself. Only a null hit gives an empty area.
    CellsGroup area;
    if (!hit) return area;
    area.Add(hit);
    for (GridCell* n : NeighBors(hit, true).Cells)
        if (take(n)) area.Add(n);
    return area;
}

// The clip is captured by copy, so the caller's string need not last until the sound plays.
void PlaySoundLater(const std::string& clip, float time) {
    SimpleTween::Value(nullptr, 0, 1, time).AddCompleteCallBack([clip] { Creator::PlaySound(clip); });
}
} // namespace

// Bomb

CellsGroup BoosterBomb::GetArea(GridCell* hit) const {
    // The hit cell comes first and untested, which gives it index 0 and so the shortest delay; the
    // cells around it must be matchable. A cell without a grid is an area of its own.
    CellsGroup area;
    if (!hit) return area;
    area.Add(hit);
    if (!hit->grid) return area;
    for (GridCell* c : hit->grid->GetAroundArea(hit, radius).Cells)
        if (c->IsMatchable()) area.Add(c);
    return area;
}

// The lambda that fills the sequence captures by reference and is valid only during this call. The
// steps it adds capture by value, since they may run later.
void BoosterBomb::ApplyToGrid(GridCell* hit, const BoosterObjectData& bData, Action completeCallBack) {
    RunGridFrame(
        hit, true, false,
        [&](TweenSeq& seq, const CellsGroup& area) {
            const Shot s = MakeShot(hit, bData, *this);
            seq.Add(Arrive(s));
            seq.Add(AnimateThenCollect(s, area, 0.1f, 0, 1));
        },
        std::move(completeCallBack));
}

// Colour bomb

CellsGroup BoosterColorBomb::GetArea(GridCell* hit) const {
    // Both tests apply to the neighbour alone. With no equal neighbour the area is just the hit
    // cell.
    return HitAndNeighbours(hit,
                            [hit](GridCell* n) { return n->IsMatchObjectEquals(hit) && n->IsMatchable(); });
}

void BoosterColorBomb::ApplyToGrid(GridCell* hit, const BoosterObjectData& bData, Action completeCallBack) {
    RunGridFrame(
        hit, true, true,
        [&](TweenSeq& seq, const CellsGroup& area) {
            const Shot s = MakeShot(hit, bData, *this);
            seq.Add(Arrive(s));
            // Starting at 1 and 2 leaves a pause after the arrival: cell 0 animates at 0.15 s and
            // is collected from 0.3 s, cell 1 at 0.3 s and 0.45 s.
            seq.Add(AnimateThenCollect(s, area, 0.15f, 1, 2));
        },
        std::move(completeCallBack));
}

// Explosive

CellsGroup BoosterExplosive::GetArea(GridCell* hit) const {
    return HitAndNeighbours(hit, [](GridCell* n) { return n->IsMatchable(); });
}

void BoosterExplosive::ApplyToGrid(GridCell* hit, const BoosterObjectData& bData, Action completeCallBack) {
    if (hit && hit->IsMatchable()) Log::Info("apply to grid");
    RunGridFrame(
        hit, true, true,
        [&](TweenSeq& seq, const CellsGroup& area) {
            const Shot s = MakeShot(hit, bData, *this);
            // Wraps Arrive only to log when the step really runs; the continuation is handed on,
            // so the timing is that of Arrive.
            seq.Add([s](Action k) {
                Log::Info("move to grid");
                Arrive(s)(std::move(k));
            });
            seq.Add(AnimateThenCollect(s, area, 0.15f, 1, 2));
        },
        std::move(completeCallBack));
}

// Hammer

void BoosterHammer::ApplyToGrid(GridCell* hit, const BoosterObjectData& bData, Action completeCallBack) {
    // Read before the sequence is built and kept for the last step, so the choice between
    // collecting and hitting the overlay rests on the cell as it was when the booster was applied.
    const bool matchable = hit && hit->IsMatchable();
    RunGridFrame(
        hit, false, true,
        [&](TweenSeq& seq, const CellsGroup&) {
            const Shot s = MakeShot(hit, bData, *this);
            // Shared because the first step writes the pivot and the tween updates of both swings
            // read it later through their own copies of the pointer.
            auto pivot = std::make_shared<Vec3>();
            // The swing: a quarter circle away from the cell, then a bounce back onto it.
            auto arc = [s, pivot](float from, float to, float time, EaseAnim ease, Action k) {
                // With the object gone there is nothing to swing, but the sequence must go on to
                // the strike, so `k` is called at once.
                auto o = LockAlive(s.object);
                if (!o) return k();
                SimpleTween::Value(o.get(), from, to, time)
                    .SetEase(ease)
                    .SetOnUpdate([object = s.object, pivot](float v) {
                        if (auto obj = LockAlive(object))
                            obj->SetPosition(*pivot +
                                             Vec3{swingRadius * std::cos(v), swingRadius * std::sin(v), 0});
                    })
                    .AddCompleteCallBack(std::move(k));
            };
            seq.Add([s, pivot, arc](Action k) {
                // The pivot lies swingRadius below the object, so the start angle of a quarter
                // turn gives the offset (0, 6), which is where the object already is: the swing
                // begins without a jump.
                if (auto o = LockAlive(s.object)) *pivot = o->GetPosition() - Vec3{0, swingRadius, 0};
                arc(std::numbers::pi_v<float> / 2, std::numbers::pi_v<float>, 0.25f, EaseAnim::EaseInCubic,
                    std::move(k));
            });
            // Starts at the angle where the first swing ended. The end, 1.7453293, is 100 degrees
            // rather than 90: the offset is about (-1.04, 5.91), so the object comes to rest
            // slightly left of and below its starting place.
            seq.Add([arc](Action k) {
                arc(std::numbers::pi_v<float>, 1.7453293f, 0.2f, EaseAnim::EaseOutBounce, std::move(k));
            });
            // The continuation goes to the animation, so the cell is struck only after the
            // animation has ended, while the removal of the object runs on its own timer.
            seq.Add([s, hit](Action k) {
                Creator::PlaySound(s.clip);
                DestroyLater(s.object, 0.25f);
                AnimOn(s, hit, 0)(std::move(k));
            });
            // The grid is tested first because `hit` is a plain pointer. A cell that was not
            // matchable loses no piece here: only its overlay is hit, and the sequence goes on at
            // once.
            seq.Add([s, hit, matchable](Action k) {
                if (!Alive(s.grid)) return;
                if (matchable) return CollectWithHits(s, hit, 0)(std::move(k));
                hit->SideHitOverlay(nullptr);
                k();
            });
        },
        std::move(completeCallBack));
}

// Magnet

CellsGroup BoosterMagnet::GetArea(GridCell* hit) const {
    // Walks the row by column index, then the column by row index, and this order sets the delays.
    // Unlike the bomb, the hit cell gets in only if it is matchable; places without a cell are
    // skipped.
    CellsGroup area;
    if (!hit || !hit->grid) return area;
    const MatchGrid& g = *hit->grid;
    for (int c = 0; c < g.horSize; ++c)
        if (GridCell* cell = g(hit->Row, c); cell && cell->IsMatchable()) area.Add(cell);
    for (int r = 0; r < g.vertSize; ++r)
        if (GridCell* cell = g(r, hit->Column); cell && cell->IsMatchable()) area.Add(cell);
    return area;
}

void BoosterMagnet::ApplyToGrid(GridCell* hit, const BoosterObjectData& bData, Action completeCallBack) {
    RunGridFrame(
        hit, true, true,
        [&](TweenSeq& seq, const CellsGroup& area) {
            const Shot s = MakeShot(hit, bData, *this);
            // Copied once here because three later steps need the cells and `area` is only a
            // reference.
            const auto cells = area.Cells;
            seq.Add(Arrive(s));
            // First wave: cell i is animated and its overlays are hit at the same moment, 0.1 * (i
            // + 1) s, so cell 0 at 0.1 s and cell 4 at 0.5 s.
            seq.Add([s, cells](Action k) {
                auto group = std::make_shared<ParallelTween>();
                for (size_t i = 0; i < cells.size(); ++i) {
                    GridCell* c = cells[i];
                    const float t = 0.1f * static_cast<float>(i + 1);
                    group->Add(AnimOn(s, c, t));
                    group->Add([s, c, t](Action done) {
                        BoosterFunc::delayAction(s.grid, t, [c, done] {
                            // The piece is looked up when the delay is over, so a cell that has
                            // lost it by then is passed over and still reports done.
                            if (auto* m = c->Match()) {
                                m->SideHitOverlay(c, nullptr);
                                m->DirectHitOverlay(c, nullptr);
                            }
                            done();
                        });
                    });
                }
                group->Start(std::move(k));
            });
            // Second wave: the pieces fly to the hit cell, 0.05 s apart and 0.2 s each, so the
            // piece of cell 4 leaves at 0.2 s and arrives at 0.4 s.
            seq.Add([s, cells, to = hit->GetPosition()](Action k) {
                auto group = std::make_shared<ParallelTween>();
                for (size_t i = 0; i < cells.size(); ++i) {
                    GridCell* c = cells[i];
                    group->Add([s, c, to, delay = 0.05f * static_cast<float>(i)](Action done) {
                        BoosterFunc::delayAction(s.grid, delay, [c, to, done] {
                            auto* m = c->Match();
                            // An empty cell has to report done too, or the group would wait for it
                            // without end.
                            if (!m) return done();
                            SimpleTween::Move(m, m->GetPosition(), to, 0.2f).AddCompleteCallBack(done);
                        });
                    });
                }
                group->Start(std::move(k));
            });
            // Third wave: collects cell by cell, 0.15 s apart. Two flags that CollectWithHits sets
            // are off here; the first wave has already hit the overlays.
            seq.Add([s, cells](Action k) {
                if (!Alive(s.grid)) return;
                auto group = std::make_shared<ParallelTween>();
                for (size_t i = 0; i < cells.size(); ++i) {
                    GridCell* c = cells[i];
                    group->Add([s, c, delay = 0.15f * static_cast<float>(i)](Action done) {
                        c->CollectMatch(delay, true, false, false, false, s.settings.showBombExplode,
                                        s.settings.dragExplode, s.settings.showWhirlWind, std::move(done));
                    });
                }
                group->Start(std::move(k));
            });
        },
        std::move(completeCallBack));
}

// Wand

CellsGroup BoosterWand::GetArea(GridCell* hit) const {
    // Without a piece on the hit cell there is no kind to look for, so the area is empty.
    // Otherwise the hit cell comes first, followed by the matches in the order GetAllByID gives
    // them.
    CellsGroup area;
    if (!hit || !hit->Match()) return area;
    area.Add(hit);
    if (!hit->grid) return area;
    for (GridCell* c : hit->grid->GetAllByID(hit->Match()->GetID()))
        if (c->IsMatchable() && c->IsMatchObjectEquals(hit)) area.Add(c);
    return area;
}

void BoosterWand::ApplyToGrid(GridCell* hit, const BoosterObjectData& bData, Action completeCallBack) {
    // Noted now because the steps run later, when the static may point elsewhere or to nothing.
    Booster* booster = Booster::ActiveBooster;
    RunGridFrame(
        hit, true, true,
        [&](TweenSeq& seq, const CellsGroup& area) {
            const Shot s = MakeShot(hit, bData, *this);
            const auto cells = area.Cells;
            seq.Add([s](Action k) {
                Creator::PlaySound(s.clip);
                k();
            });
            // A copy of the booster object flies from the hit cell to each other cell; the hit
            // cell needs none. Where no living copy can be had, the entry reports done at once and
            // the cell is still collected in the next step.
            seq.Add([s, cells, hit, booster](Action k) {
                auto group = std::make_shared<ParallelTween>();
                for (GridCell* c : cells) {
                    if (c == hit) continue;
                    group->Add([s, c, hit, booster](Action done) {
                        auto copy = booster && Alive(s.grid) ? booster->DuplicateBoosterObject() : nullptr;
                        if (!copy || !Alive(copy->weak_from_this())) return done();
                        SimpleTween::Move(copy.get(), hit->GetPosition(), c->GetPosition(), 0.25f)
                            .SetEase(EaseAnim::EaseInSine)
                            .AddCompleteCallBack(done);
                    });
                }
                group->Start(std::move(k));
            });
            // For three cells the animations start at 0.15, 0.3 and 0.45 s and the collections at
            // 0.3, 0.45 and 0.6 s. The object goes at 0.15 * (n + 1) = 0.6 s, together with the
            // last collection.
            seq.Add([s, cells](Action k) {
                auto group = std::make_shared<ParallelTween>();
                const int n = static_cast<int>(cells.size());
                for (int i = 0; i < n; ++i)
                    group->Add(AnimOn(s, cells[static_cast<size_t>(i)], 0.15f * static_cast<float>(i + 1)));
                group->Add([s, n](Action done) {
                    DestroyLater(s.object, 0.15f * static_cast<float>(n + 1));
                    // Called at once, so the group does not wait for the removal.
                    done();
                });
                for (int i = 0; i < n; ++i)
                    group->Add(
                        CollectWithHits(s, cells[static_cast<size_t>(i)], 0.15f * static_cast<float>(i + 2)));
                group->Start(std::move(k));
            });
        },
        std::move(completeCallBack));
}

// Instant kinds: each acts at once and is then spent.

bool BoosterMovePlus5::ActivateApply(Booster& b) {
    // Without a board or win controller no moves are added, but the sound still plays and the
    // result is still true.
    if (auto* board = MBoard(); board && board->WinContr) board->WinContr->AddMoves(5);
    PlaySoundLater(b.bData.privateClip, 0.2f);
    return true;
}

bool BoosterShuffle::ActivateApply(Booster& b) {
    if (auto* board = MBoard()) {
        // No swap or booster while the pieces are in the air; the board unlocks after the refill.
        board->MbState = MatchBoardState::Waiting;
        board->SetControlActivity(false, false);
        board->MixGrid(nullptr);
    }
    PlaySoundLater(b.bData.privateClip, 0.2f);
    return true;
}

bool BoosterTimePlus::ActivateApply(Booster& b) {
    if (auto* board = MBoard(); board && board->WinContr) board->WinContr->AddSeconds(30);
    PlaySoundLater(b.bData.privateClip, 0.2f);
    return true;
}
