// What collecting pays: targets, bombs from long matches, combo bonuses, parts and falling items.
#include "board/BoardObjectsSet.h"
#include "board/GridCell.h"
#include "board/objects/FallingObject.h"
#include "platform/Log.h"
#include "play/BoardFlyer.h"
#include "play/MatchBoard.h"
#include "player/MatchPlayer.h"
#include "sequencing/ParallelTween.h"
#include "sequencing/SimpleTween.h"
#include "sequencing/TweenSeq.h"

#include <algorithm>

// The win

// Everything a won contract brings is written in the frame of the win, so the store's frame commit
// holds all of it or none: its price and parts, the stars as experience (a level reached pays its
// reward at once, see LevelUpEvents), and the done state with the stars received. A
// quit at any later frame finds the contract won and paid once; the victory window only shows it,
// and the map settles the done contract (storage, statistics, bonus contract) when it loads.
void MatchBoard::SettleWin() {
    auto* p = MatchPlayer::Instance();
    auto contract = Context.contract;
    if (!contract || !p) return;
    // The stars must be set first: the experience is paid by stars, and CompleteContract is handed
    // the count read back from the player.
    p->SetStarsCount(contract->GetStars());
    Log::Info("add stars:" + std::to_string(p->StarCount()));
    p->AddParts(contract->FeatureReward());
    p->AddCoins(contract->Price());
    p->AddExperienceByStars();
    contract->CompleteContract(p->StarCount());
}

// Collection

void MatchBoard::CollectHandler(MatchGroup& m, Action completeCallBack) {
    // The group calls back once its cells have all reported. A match of 4 or more is drawn
    // together into the last matched cell without delay; a shorter one is collected in place, cell
    // after cell.
    auto group = std::make_shared<ParallelTween>();
    const bool fly = settings.flyCollected;
    if (m.Length() >= 4) {
        GridCell* to = m.lastMatchedCell;
        for (GridCell* c : m.Cells)
            group->Add([this, c, to, fly](Action k) {
                c->MoveMatchAndCollect(to, 0, false, fly, true, settings.showBombExplode,
                                       settings.dragExplode, settings.showWhirlWind, std::move(k));
            });
    } else {
        float delay = 0;
        for (GridCell* c : m.Cells) {
            // The delay grows before it is used, so even the first cell waits: three cells start
            // at 0.1, 0.2 and 0.3 s.
            delay += 0.1f;
            group->Add([this, c, delay, fly](Action k) {
                c->CollectMatch(delay, true, fly, true, true, settings.showBombExplode, settings.dragExplode,
                                settings.showWhirlWind, std::move(k));
            });
        }
    }
    group->Start([group, done = std::move(completeCallBack)] {
        if (done) done();
    });
}

// The bomb's direction is crossed with the match's: a horizontal line leaves a vertical bomb, and
// a vertical line a horizontal one.
void MatchBoard::HorizontalCollectHandler4(MatchGroup& m) {
    MakeBomb(m, BombDir::Vertical);
}

void MatchBoard::VerticalCollectHandler4(MatchGroup& m) {
    MakeBomb(m, BombDir::Horizontal);
}

void MatchBoard::CrossCollectHandler(MatchGroup& m) {
    MakeBomb(m, BombDir::Radial);
}

void MatchBoard::MakeBomb(MatchGroup& m, BombDir dir) {
    // A group that already holds a bomb gets no new one, but the sound and the combo bonus below
    // still follow.
    if (m.BombsCount() == 0 && m.lastMatchedCell)
        SetMatchBomb(m.lastMatchedCell, m.lastMatchedID, dir, settings.bombType);
    if (SoundPlayMakeBomb) SoundPlayMakeBomb();
    CreateCombo(m);
}

// For the two match types the cell is also given the object `id`; the click type ignores `id`,
// which is why its wrappers below pass 0.
void MatchBoard::SetMatchBomb(GridCell* c, int id, BombDir dir, BombType type) {
    const BoardObjectsSet* goSet = MatchSet();
    if (!c || !goSet) return;
    switch (type) {
    case BombType::StaticMatch:
        c->SetStaticMatchBomb(goSet->GetStaticMatchBombObject(dir));
        c->SetObject(id);
        break;
    case BombType::DynamicMatch:
        c->SetObject(id);
        c->SetDynamicMatchBomb(goSet->GetDynamicMatchBombObject(dir));
        break;
    case BombType::DynamicClick:
        c->SetDynamicClickBomb(goSet->GetDynamicClickBombObject(dir));
        break;
    }
}

// This and the wrappers after it fix the bomb type themselves, whereas MakeBomb takes it from
// settings.bombType.
void MatchBoard::SetStaticMatchBombHor(GridCell* c, int id) {
    SetMatchBomb(c, id, BombDir::Horizontal, BombType::StaticMatch);
}
void MatchBoard::SetStaticMatchBombVert(GridCell* c, int id) {
    SetMatchBomb(c, id, BombDir::Vertical, BombType::StaticMatch);
}
void MatchBoard::SetStaticMatchBombRadial(GridCell* c, int id) {
    SetMatchBomb(c, id, BombDir::Radial, BombType::StaticMatch);
}
void MatchBoard::SetDynamicMatchBombHor(GridCell* c, int id) {
    SetMatchBomb(c, id, BombDir::Horizontal, BombType::DynamicMatch);
}
void MatchBoard::SetDynamicMatchBombVert(GridCell* c, int id) {
    SetMatchBomb(c, id, BombDir::Vertical, BombType::DynamicMatch);
}
void MatchBoard::SetDynamicMatchBombRadial(GridCell* c, int id) {
    SetMatchBomb(c, id, BombDir::Radial, BombType::DynamicMatch);
}
void MatchBoard::SetDynamicClickBombHor(GridCell* c) {
    SetMatchBomb(c, 0, BombDir::Horizontal, BombType::DynamicClick);
}
void MatchBoard::SetDynamicClickBombVert(GridCell* c) {
    SetMatchBomb(c, 0, BombDir::Vertical, BombType::DynamicClick);
}
void MatchBoard::SetDynamicClickBombRadial(GridCell* c) {
    SetMatchBomb(c, 0, BombDir::Radial, BombType::DynamicClick);
}

void MatchBoard::CreateCombo(MatchGroup& m) {
    const int length = m.Length();
    if (length < 4) return;
    // The bonus grows faster than the match: 4 cells give 4 * 1 = 4, 5 give 5 * 2 = 10, 6 give 6 *
    // 3 = 18. The length check above keeps it positive.
    const int bonus = length * (length - 3);
    const int id = m.lastMatchedID;
    // Each bonus unit goes through the same handler as a collected piece, so it counts towards the
    // target and, for FirstMatchID, also adds a part and plays the sound.
    for (int i = 0; i < bonus; ++i)
        TargetCollectEventHandler(id);
    GridCell* at = m.lastMatchedCell;
    // The bonus is already counted here; without a last matched cell only the analytics event and
    // the flyer are dropped.
    if (!at) return;
    if (Context.analytics) Context.analytics->EventCollectCombo(id, length - 2);
    const BoardObjectsSet* goSet = MatchSet();
    const BaseObjectData* kind = goSet ? goSet->GetObject(id) : nullptr;
    auto flyer = MakeFlyer(comboTemplate, at->GetPosition(), kind ? kind->GuiImage : std::string{},
                           "x" + std::to_string(bonus));
    const Vec3 target = id == BoardObjectsSet::FirstMatchID ? PartsFlyTarget() : FlyTarget();
    // The flyer grows to twice the cell's scale. The ease travels as an int to fit the declared
    // parameter and is cast back in FlyAndDestroy.
    FlyAndDestroy(flyer, 2 * at->LossyScale().x, target, 0.5f, static_cast<int>(EaseAnim::EaseInOutSine),
                  [windows = Context.windows] {
                      Log::Info("combo destroed");
                      if (windows) windows->ShowTutorial("tutorial_combo");
                  });
}

void MatchBoard::TargetCollectEventHandler(int id) {
    if (GMode != GameMode::Play) return;
    // An id with no entry in the target table is simply not counted, yet FirstMatchID still pays
    // its part below.
    if (auto* t = Targets.Find(id)) t->IncCurrCount();
    if (id == BoardObjectsSet::FirstMatchID) {
        if (auto* p = MatchPlayer::Instance()) p->AddParts(1);
        if (SoundPlayGetParts) SoundPlayGetParts();
    }
}

std::shared_ptr<Node> MatchBoard::MakeFlyer(const Template& tmpl, Vec3 position, const std::string& image,
                                            const std::string& text) {
    std::shared_ptr<Node> node = tmpl ? tmpl() : std::make_shared<BoardFlyer>();
    AddChild(node);
    node->RunAwake();
    node->SetPosition(position);
    // Starts at zero size, so nothing shows until the first step of FlyAndDestroy grows it.
    node->localScale = {0, 0, 1};
    // A template may build some other kind of node; it then flies without the picture and the
    // count. An empty image keeps the one the flyer already has.
    if (auto* f = dynamic_cast<BoardFlyer*>(node.get())) {
        if (!image.empty()) f->image = image;
        f->text = text;
    }
    return node;
}

void MatchBoard::FlyAndDestroy(const std::shared_ptr<Node>& flyer, float scale, Vec3 target, float moveTime,
                               int easeValue, Action done) {
    const auto ease = static_cast<EaseAnim>(easeValue);
    // The steps hold the flyer only weakly, as it may be destroyed in mid-flight. A step that
    // finds it gone calls k() at once, so the sequence still reaches its end and `done` still
    // runs.
    std::weak_ptr<Node> weak = flyer;
    auto seq = std::make_shared<TweenSeq>();
    seq->Add([weak, scale](Action k) {
        auto f = LockAlive(weak);
        if (!f) return k();
        SimpleTween::Value(f.get(), 0, scale, 0.5f)
            .SetOnUpdate([weak](float v) {
                if (auto n = LockAlive(weak)) n->localScale = {v, v, 1};
            })
            .AddCompleteCallBack(std::move(k));
    });
    seq->Add([weak, target, moveTime, ease](Action k) {
        auto f = LockAlive(weak);
        if (!f) return k();
        SimpleTween::Move(f.get(), f->GetPosition(), target, moveTime)
            .SetEase(ease)
            .AddCompleteCallBack(std::move(k));
    });
    seq->Add([weak, done = std::move(done)](Action k) {
        if (auto f = LockAlive(weak)) f->Destroy();
        if (done) done();
        k();
    });
    seq->Start();
    // The list keeps the sequence alive after this call returns. Finished ones are dropped only
    // here, so the last of them stays until another flyer is launched.
    flyers.push_back(seq);
    std::erase_if(flyers, [](auto& s) { return s->IsComplete(); });
}

void MatchBoard::CreatePart(Node* cellNode, int count) {
    const Vec3 at = cellNode ? cellNode->GetPosition() : GetPosition();
    // Without a node the flyer starts at the board's own position and grows to a plain scale of 2.
    const float scale = cellNode ? 2 * cellNode->LossyScale().x : 2;
    auto flyer = MakeFlyer(partsTemplate, at, {}, "x" + std::to_string(count));
    FlyAndDestroy(flyer, scale, ComboFlyTarget(), 0.4f, static_cast<int>(EaseAnim::EaseInCirc),
                  [] { Log::Info("parts destroed"); });
    // The parts are credited at once, not when the flyer lands, so a broken-off animation loses
    // nothing.
    if (auto* p = MatchPlayer::Instance()) p->AddParts(count);
    if (Context.analytics) Context.analytics->EventCollectParts(count);
    if (SoundPlayGetParts) SoundPlayGetParts();
}

void MatchBoard::CreateParts(MatchGroup& m, int count) {
    // The limit is one higher than for a combo: a match of 4 earns the combo bonus but no parts
    // here, a match of 5 can earn both.
    if (m.Length() > 4 && m.lastMatchedCell) CreatePart(m.lastMatchedCell, count);
}

// Falling items

std::vector<FallingObject*> MatchBoard::GetFalling() const {
    std::vector<FallingObject*> out;
    if (!grid) return out;
    for (GridCell* c : grid->GetBottomDynCells())
        if (c)
            if (auto* f = c->Falling()) out.push_back(f);
    return out;
}

void MatchBoard::CollectFalling(Action completeCallBack) {
    auto group = std::make_shared<ParallelTween>();
    for (FallingObject* f : GetFalling()) {
        // The step looks its item up again through a weak pointer when it runs; an item destroyed
        // by then pays nothing and just lets the group go on.
        std::weak_ptr<Node> weak = f->weak_from_this();
        group->Add([this, weak](Action k) {
            auto node = LockAlive(weak);
            auto* item = dynamic_cast<FallingObject*>(node.get());
            if (!item) return k();
            // Called before Collect because the flyer takes its start position and scale from the
            // item. The group waits for Collect to call back, not for this flyer to land.
            CreatePart(item, 10);
            item->Collect(0, false, true, std::move(k));
            if (Context.analytics) Context.analytics->EventCollectFalling();
            if (Context.windows) Context.windows->ShowTutorial("tutorial_falling");
        });
    }
    group->Start([group, done = std::move(completeCallBack)] {
        if (done) done();
    });
}
