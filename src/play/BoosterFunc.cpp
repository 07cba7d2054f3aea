/*
 * Creates the behaviour object for a booster kind and holds the steps that grid kinds share. The
 * base methods clear nothing, so each kind overrides the ones it needs. RunGridFrame queues the
 * flight, the kind's own steps and a closing step in one sequence, each step starting the next
 * through its continuation.
 */
#include "play/BoosterFunc.h"

#include "board/GridCell.h"
#include "board/MatchGrid.h"
#include "platform/Log.h"
#include "play/Booster.h"
#include "play/BoosterKinds.h"
#include "play/MatchBoard.h"
#include "sequencing/SimpleTween.h"
#include "sequencing/TweenSeq.h"

// Names must match exactly, case included. A new kind needs a line here, since for null Booster
// creates no object.
std::shared_ptr<BoosterFunc> BoosterFunc::Create(std::string_view kind) {
    if (kind == "BoosterBomb") return std::make_shared<BoosterBomb>();
    if (kind == "BoosterColorBomb") return std::make_shared<BoosterColorBomb>();
    if (kind == "BoosterExplosive") return std::make_shared<BoosterExplosive>();
    if (kind == "BoosterHammer") return std::make_shared<BoosterHammer>();
    if (kind == "BoosterMagnet") return std::make_shared<BoosterMagnet>();
    if (kind == "BoosterWand") return std::make_shared<BoosterWand>();
    if (kind == "BoosterMovePlus5") return std::make_shared<BoosterMovePlus5>();
    if (kind == "BoosterShuffle") return std::make_shared<BoosterShuffle>();
    if (kind == "BoosterTimePlus") return std::make_shared<BoosterTimePlus>();
    return nullptr;
}

void BoosterFunc::ApplyToGrid(GridCell*, const BoosterObjectData&, Action completeCallBack) {
    Log::Info("base apply to grid booster");
    // Completes even though nothing was done, so that a caller waiting for the callback can go on.
    if (completeCallBack) completeCallBack();
}

bool BoosterFunc::ActivateApply(Booster&) {
    Log::Info("base activate apply booster");
    return false;
}

CellsGroup BoosterFunc::GetArea(GridCell*) const {
    Log::Info("base get shoot area");
    return {};
}

MatchBoard* BoosterFunc::MBoard() {
    return MatchBoard::Instance();
}

void BoosterFunc::delayAction(const std::weak_ptr<Node>& guard, float time, Action continuation) {
    // The tween has no node and serves as a timer. The guard is tested when the time is up, so a
    // continuation does not run on a grid destroyed meanwhile.
    SimpleTween::Value(nullptr, 0, 1, time).AddCompleteCallBack([guard, k = std::move(continuation)] {
        if (Alive(guard) && k) k();
    });
}

void BoosterFunc::RunGridFrame(GridCell* hit, bool needMatchable, bool scaleToCell,
                               const std::function<void(TweenSeq& seq, const CellsGroup& area)>& kindSteps,
                               Action completeCallBack) {
    Booster* b = Booster::ActiveBooster;
    const bool fits = hit && (needMatchable ? hit->IsMatchable() : hit->Match() != nullptr);
    if (!fits || !b) {
        if (b) b->DeActivateBooster();
        if (completeCallBack) completeCallBack();
        return;
    }
    b->SetCount(b->Count() - 1);
    // Computed before the flight, so the steps get the area as it was at the moment of the hit.
    const CellsGroup area = GetArea(hit);
    if (scaleToCell) localScale = hit->LossyScale();
    const Vec3 from = GetPosition();
    const Vec3 to = hit->GetPosition();
    // At speed 20 a distance of 10 takes 0.5 seconds; a speed of 0 or less gives a flight time of
    // 0.
    const float flight = speed > 0 ? (to - from).Magnitude() / speed : 0;
    std::weak_ptr<Node> self = weak_from_this();
    auto seq = std::make_shared<TweenSeq>();
    seq->Add([self, from, to, flight](Action k) {
        auto o = LockAlive(self);
        // Moves on without flying when the object is gone, so the closing step can still be
        // reached.
        if (!o) return k();
        SimpleTween::Move(o.get(), from, to, flight).SetEase(EaseAnim::EaseInSine).AddCompleteCallBack(k);
    });
    // `area` is a local passed by reference, so steps that run later must capture a copy of it.
    kindSteps(*seq, area);
    // The booster that was spent is disarmed, not whichever might be armed by now.
    seq->Add([b, done = std::move(completeCallBack)](Action k) {
        if (Booster::ActiveBooster == b) b->DeActivateBooster();
        // Runs after disarming, so the board resumes with this booster no longer active.
        if (done) done();
        k();
    });
    seq->Start();
}
