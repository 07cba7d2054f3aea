#include "play/MatchBoard.h"

#include "board/BoardObjectsSet.h"
#include "board/DataState.h"
#include "board/GameConstructSet.h"
#include "board/GridCell.h"
#include "board/GridCellInput.h"
#include "board/LevelConstructSet.h"
#include "board/MatchGrid.h"
#include "board/MatchGroupsHelper.h"
#include "board/SpawnController.h"
#include "board/SwapHelper.h"
#include "board/TouchManager.h"
#include "board/TouchPad.h"
#include "board/objects/BombObject.h"
#include "board/objects/FallingObject.h"
#include "board/objects/MatchObject.h"
#include "board/objects/Whirlwind.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "play/BoardFlyer.h"
#include "play/PlayContext.h"
#include "player/MatchPlayer.h"
#include "sequencing/ParallelTween.h"
#include "sequencing/SimpleTween.h"
#include "sequencing/TweenSeq.h"

#include <algorithm>

namespace {
MatchPlayer* Player() {
    return MatchPlayer::Instance();
}

std::string BorderArt(const char* side) {
    return std::string("art/board/borders/") + side + ".svg";
}
} // namespace

MatchBoard::MatchBoard() : Node("MatchBoard") {}

MatchBoard::~MatchBoard() = default;

void MatchBoard::awake() {
    if (!RegisterInstance(this)) Destroy();
}

void MatchBoard::onDestroy() {
    connections.clear();
    cellInputs.clear();
    if (auto* pad = TouchPad::Instance()) pad->HitTargets = nullptr;
    TouchManager::ToolWornOut = nullptr;
    UnregisterInstance();
}

void MatchBoard::start() {
    StartPlay();
}

const GameConstructSet* MatchBoard::GCSet() const {
    auto* p = Player();
    return p && p->gcSet ? p->gcSet->set : nullptr;
}

const BoardObjectsSet* MatchBoard::MatchSet() const {
    auto* gc = GCSet();
    return gc ? gc->GOSet() : nullptr;
}

const LevelConstructSet* MatchBoard::LcSet() const {
    auto* gc = GCSet();
    return gc ? gc->GetLevelConstructSet(MatchPlayer::CurrentLevel) : nullptr;
}

SpawnController* MatchBoard::MSpawn() const {
    return SpawnController::Instance();
}

Vec3 MatchBoard::FlyTarget() const {
    return flyTarget ? flyTarget->GetPosition() : GetPosition();
}

Vec3 MatchBoard::PartsFlyTarget() const {
    return partsFlyTarget ? partsFlyTarget->GetPosition() : FlyTarget();
}

Vec3 MatchBoard::ComboFlyTarget() const {
    return comboFlyTarget ? comboFlyTarget->GetPosition() : PartsFlyTarget();
}

const std::string& MatchBoard::BackGround() const {
    static const std::string none;
    auto* s = dynamic_cast<Sprite*>(backGround);
    return s ? s->image : none;
}

void MatchBoard::SetBackGround(const std::string& image) {
    if (auto* s = dynamic_cast<Sprite*>(backGround)) s->image = image;
}

bool MatchBoard::NeedAlmostMessage() const {
    auto* p = Player();
    return settings.showAlmostMessage && p && p->Coins() >= static_cast<float>(settings.almostCoins);
}

// Start of play

void MatchBoard::StartPlay() {
    const std::string level = std::to_string(MatchPlayer::CurrentLevel);
    if (!GCSet()) {
        Log::Info("Game construct set not found!!!");
        return;
    }
    const LevelConstructSet* lc = LcSet();
    if (!lc) {
        Log::Info("Level construct set not found!!! - " + level);
        return;
    }
    if (!MatchSet()) {
        Log::Info("MatcSet not found!!! - " + level);
        return;
    }
    Targets.Clear();
    DestroyGrid();
    CreateGameBoard();
    if (auto* p = Player()) p->StartLevel();

    if (GMode == GameMode::Play && lc->levelMission) {
        Log::Info("start play mode");
        if (gConstructor) {
            gConstructor->Destroy();
            gConstructor = nullptr;
        }
        const MissionConstruct& mission = *lc->levelMission;
        WinContr = std::make_unique<WinController>(mission, this);
        const int moves = mission.MovesConstrain();
        if (auto* p = Player())
            p->SetAverageScore(30 * (mission.IsTimeLevel() ? std::max(40, moves) : moves));
        connections.push_back(WinContr->LevelWinEvent.Subscribe([this] { LevelWinHandler(); }));
        CreateTargets();

        if (showMission && Context.windows)
            Context.windows->ShowMission([this] { BeginPlay(); });
        else
            BeginPlay();
        showMission = true;

        CollectGroups = std::make_unique<MatchGroupsHelper>(grid);
        connections.push_back(CollectGroups->HorizontalCollect4.Subscribe(
            [this](MatchGroup& m) { HorizontalCollectHandler4(m); }));
        connections.push_back(
            CollectGroups->VerticalCollect4.Subscribe([this](MatchGroup& m) { VerticalCollectHandler4(m); }));
        connections.push_back(
            CollectGroups->CrossCollect4.Subscribe([this](MatchGroup& m) { CrossCollectHandler(m); }));
        connections.push_back(
            CollectGroups->ComboCollect.Subscribe([this](MatchGroupsHelper& h) { ComboCollectHandler(h); }));
        CollectGroups->Collect = [this](MatchGroup& m, Action k) { CollectHandler(m, std::move(k)); };
        EstimateGroups = std::make_unique<MatchGroupsHelper>(grid);
        canPlay = true;
        PlayReadyEvent.Raise();
    }
    if (grid) grid->CalcObjects();
}

void MatchBoard::BeginPlay() {
    if (WinContr) WinContr->StartTimer();
    MbState = MatchBoardState::Fill;
}

void MatchBoard::CreateTargets() {
    const BoardObjectsSet* goSet = MatchSet();
    const MissionConstruct& mission = *LcSet()->levelMission;
    auto contract = Context.contract;
    for (const BaseObjectData* o : goSet->TargetObjects()) {
        const int id = o->ID();
        if (!contract) {
            const int need = mission.GetTargetCount(id);
            if (need >= 1) Targets.Add(id, need);
        } else if (contract->Percentage() != 0) {
            Targets.Add(id, contract->Elements().CountByID(id));
        } else {
            Targets.Add(id, contract->ToCollect().CountByID(id));
        }
    }
    if (!contract) return;
    // A contract left and resumed continues from its collected counts.
    for (const auto& entry : contract->Collected().ObjectsList())
        if (auto* t = entry ? Targets.Find(entry->ID()) : nullptr) t->SetCurrCount(entry->Count());
}

void MatchBoard::CreateGameBoard() {
    const LevelConstructSet* lc = LcSet();
    const BoardObjectsSet* goSet = MatchSet();
    Log::Info("Create gameboard ");
    Log::Info("level set: " + lc->assetName);
    Log::Info("curr level: " + std::to_string(MatchPlayer::CurrentLevel));
    SetBackGround(goSet->BackGround(Random::Range(0, goSet->BackGroundsCount())));
    if (GMode == GameMode::Edit) return;

    Node* container = GridContainer ? GridContainer : this;
    auto created = MatchGrid::Create(*lc, *goSet, container, baseSortingOrder, GMode, cellSize);
    grid = created.get();
    grid->TargetCollectHandler = [this](int id) { TargetCollectEventHandler(id); };
    grid->ScoreCollectHandler = [this] { MatchScoreCollectHandler(); };
    grid->fillType = settings.fillType;
    grid->arcCurve = [curve = settings.arcCurve](float t) { return curve.Evaluate(t); };
    grid->explodeCurve = [curve = settings.explodeCurve](float t) { return curve.Evaluate(t); };
    grid->FlyTarget = [this] { return FlyTarget(); };
    grid->PartsFlyTarget = [this] { return PartsFlyTarget(); };
    grid->CreateWhirlwind = [this, wind = Whirlwind::DefaultTemplate()](const CellArray<GridCell>& line,
                                                                        bool vertical) {
        Whirlwind::CrossLine(line, vertical, wind, this);
    };
    grid->borderSprites = {BorderArt("top"),        BorderArt("bottom"),     BorderArt("left"),
                           BorderArt("right"),      BorderArt("topleft"),    BorderArt("topright"),
                           BorderArt("bottomleft"), BorderArt("bottomright")};

    connections.push_back(
        SwapHelper::SwapEndEvent.Subscribe([this](GridCell* c) { MatchEndSwapHandler(c); }));
    connections.push_back(
        SwapHelper::SwapBeginEvent.Subscribe([this](GridCell* c) { MatchBeginSwapHandler(c); }));
    cellInputs.clear();
    for (GridCell* c : grid->Cells) {
        connections.push_back(
            c->PointerDownEvent.Subscribe([this](GridCell* cell) { MatchPointerDownHandler(cell); }));
        connections.push_back(
            c->DragEnterEvent.Subscribe([this](GridCell* cell) { MatchDragEnterHandler(cell); }));
        connections.push_back(
            c->DoubleClickEvent.Subscribe([this](GridCell* cell) { MatchDoubleClickHandler(cell); }));
        if (!c->collider) c->collider = Node::BoxCollider{cellSize, {}};
        cellInputs.push_back(std::make_unique<GridCellInput>(*c));
    }
    BindTouchInput();

    if (grid->Cells.size() >= 2)
        MaxDragDistance = (grid->Cells[0]->GetPosition() - grid->Cells[1]->GetPosition()).Magnitude();
    if (MaxDragDistance > 0) MatchGrid::MaxDragDistance = MaxDragDistance;

    auto contract = Context.contract;
    if (contract && grid->LoadState(contract->GridState()))
        Log::Info("Contract grid state restored ");
    else
        grid->FillGrid(true);

    grid->CreateSpawners(spawnerTemplate, settings.spawnerStyle, container->LossyScale(), this);
    grid->CreateFillPaths();
    grid->CreateBorders();
}

void MatchBoard::BindTouchInput() {
    TouchManager::ToolWornOut = [this] { return Context.tool && Context.tool->Force() <= 0; };
    if (auto* tm = TouchManager::Instance()) {
        tm->showDrag = settings.showDrag;
        tm->dlog = settings.dlog;
    }
    auto* pad = TouchPad::Instance();
    if (!pad) return;
    pad->HitTargets = [this](Vec2 world) {
        std::vector<ICustomMessageTarget*> hits;
        for (auto& in : cellInputs) {
            GridCell& c = in->Cell();
            if (!c.IsDisabled && c.HitTest(world)) hits.push_back(in.get());
        }
        return hits;
    };
    pad->InBoardArea = [this](Vec2 world) {
        for (auto& in : cellInputs)
            if (in->Cell().HitTest(world)) return true;
        return false;
    };
}

void MatchBoard::DestroyGrid() {
    cellInputs.clear();
    if (grid) {
        grid->Destroy();
        grid = nullptr;
    }
    for (auto* c : FindAll<GridCell>())
        c->Destroy();
}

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
    auto free = grid->GetFreeCells(true);
    if (!free.empty()) {
        SetControlActivity(false, false);
        FillGridByStep(free, nullptr);
    } else if (grid->NoPhys()) {
        MbState = MatchBoardState::Collect;
    }
}

void MatchBoard::FillGridByStep(const std::vector<GridCell*>& freeCells, Action completeCallBack) {
    if (freeCells.empty()) {
        if (completeCallBack) completeCallBack();
        return;
    }
    fillTween = std::make_shared<ParallelTween>();
    // Either every step of a refill plays the fill sound or none does.
    const bool sound = SoundPlayFill && (2 + freeCells.size()) % 2 == 0;
    for (GridCell* c : freeCells)
        fillTween->Add([this, c, sound](Action k) {
            if (sound)
                SimpleTween::Value(this, 0, 1, 0.2f).AddCompleteCallBack([this] {
                    if (SoundPlayFill) SoundPlayFill();
                });
            c->FillGrab(std::move(k));
        });
    fillTween->Start(std::move(completeCallBack));
}

void MatchBoard::CollectState() {
    MbState = MatchBoardState::Waiting;
    collected = 0;
    if (!grid->GetFreeCells(true).empty()) {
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
    if (!grid->GetFreeCells(true).empty()) {
        MbState = MatchBoardState::Fill;
        return;
    }
    MbState = MatchBoardState::ShowEstimate;
    const auto result = WinContr->Result;
    auto tool = Context.tool;
    if (tool && tool->Force() <= 0 && result != GameResult::WinAuto && result != GameResult::Win)
        if (Context.windows) Context.windows->ShowToolRepair();
}

void MatchBoard::EstimateState() {
    if (!grid->NoPhys()) return;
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
        // Without pieces to come nothing will ever change: the play ends instead of waiting.
        if (auto* spawn = MSpawn(); spawn && spawn->IsEmpty() && grid->GetFreeCells(true).empty())
            WinContr->SupplyExhausted();
        return;
    }
    lastiEstimateShowed = Time::time();
    auto* p = Player();
    if (p && p->Hardmode() == HardMode::Hard) {
        MbState = MatchBoardState::Iddle;
        return;
    }
    hintShowing = true;
    EstimateGroups->ShowNextEstimateMatchGroups([this] {
        hintShowing = false;
        MbState = MatchBoardState::Iddle;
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
    TouchManager::SetTouchActivity(activityGrid);
    MenuActivityEvent.Raise(activityMenu);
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
    if (Context.boosters.HasActive && Context.boosters.HasActive())
        ApplyBooster(c);
    else if (c && c->HasBomb() && settings.bombType == BombType::DynamicClick)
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
    WinContr->MakeMove();
    MbState = MatchBoardState::Fill;
}

void MatchBoard::ApplyBooster(GridCell* gCell) {
    collected = 0;
    if (!Context.boosters.HasActive || !Context.boosters.HasActive() || !gCell) return;
    MbState = MatchBoardState::Waiting;
    SetControlActivity(false, false);
    Context.boosters.ApplyActive(*gCell, [this] { MbState = MatchBoardState::Fill; });
}

void MatchBoard::ExplodeClickBomb(GridCell* c) {
    if (!c || !c->DynamicClickBomb()) return;
    MbState = MatchBoardState::Waiting;
    SetControlActivity(false, false);
    WinContr->MakeMove();
    c->ExplodeBomb(0, settings.showBombExplode, settings.showWhirlWind, true, settings.dragExplode, true,
                   settings.flyCollected, [this] { MbState = MatchBoardState::Fill; });
}

// Collection

void MatchBoard::CollectHandler(MatchGroup& m, Action completeCallBack) {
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
    if (m.BombsCount() == 0 && m.lastMatchedCell)
        SetMatchBomb(m.lastMatchedCell, m.lastMatchedID, dir, settings.bombType);
    if (SoundPlayMakeBomb) SoundPlayMakeBomb();
    CreateCombo(m);
}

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
    const int bonus = length * (length - 3);
    const int id = m.lastMatchedID;
    for (int i = 0; i < bonus; ++i)
        TargetCollectEventHandler(id);
    GridCell* at = m.lastMatchedCell;
    if (!at) return;
    if (Context.analytics) Context.analytics->EventCollectCombo(id, length - 2);
    const BoardObjectsSet* goSet = MatchSet();
    const BaseObjectData* kind = goSet ? goSet->GetObject(id) : nullptr;
    auto flyer = MakeFlyer(comboTemplate, at->GetPosition(), kind ? kind->GuiImage : std::string{},
                           "x" + std::to_string(bonus));
    const Vec3 target = id == BoardObjectsSet::FirstMatchID ? PartsFlyTarget() : FlyTarget();
    FlyAndDestroy(flyer, 2 * at->LossyScale().x, target, 0.5f, static_cast<int>(EaseAnim::EaseInOutSine),
                  [windows = Context.windows] {
                      Log::Info("combo destroed");
                      if (windows) windows->ShowTutorial("tutorial_combo");
                  });
}

void MatchBoard::TargetCollectEventHandler(int id) {
    if (GMode != GameMode::Play) return;
    if (auto* t = Targets.Find(id)) t->IncCurrCount();
    if (id == BoardObjectsSet::FirstMatchID) {
        if (auto* p = Player()) p->AddParts(1);
        if (SoundPlayGetParts) SoundPlayGetParts();
    }
}

std::shared_ptr<Node> MatchBoard::MakeFlyer(const Template& tmpl, Vec3 position, const std::string& image,
                                            const std::string& text) {
    std::shared_ptr<Node> node = tmpl ? tmpl() : std::make_shared<BoardFlyer>();
    AddChild(node);
    node->RunAwake();
    node->SetPosition(position);
    node->localScale = {0, 0, 1};
    if (auto* f = dynamic_cast<BoardFlyer*>(node.get())) {
        if (!image.empty()) f->image = image;
        f->text = text;
    }
    return node;
}

void MatchBoard::FlyAndDestroy(const std::shared_ptr<Node>& flyer, float scale, Vec3 target, float moveTime,
                               int easeValue, Action done) {
    const auto ease = static_cast<EaseAnim>(easeValue);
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
    flyers.push_back(seq);
    std::erase_if(flyers, [](auto& s) { return s->IsComplete(); });
}

void MatchBoard::CreatePart(Node* cellNode, int count) {
    const Vec3 at = cellNode ? cellNode->GetPosition() : GetPosition();
    const float scale = cellNode ? 2 * cellNode->LossyScale().x : 2;
    auto flyer = MakeFlyer(partsTemplate, at, {}, "x" + std::to_string(count));
    FlyAndDestroy(flyer, scale, ComboFlyTarget(), 0.4f, static_cast<int>(EaseAnim::EaseInCirc),
                  [] { Log::Info("parts destroed"); });
    if (auto* p = Player()) p->AddParts(count);
    if (Context.analytics) Context.analytics->EventCollectParts(count);
    if (SoundPlayGetParts) SoundPlayGetParts();
}

void MatchBoard::CreateParts(MatchGroup& m, int count) {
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
        std::weak_ptr<Node> weak = f->weak_from_this();
        group->Add([this, weak](Action k) {
            auto node = LockAlive(weak);
            auto* item = dynamic_cast<FallingObject*>(node.get());
            if (!item) return k();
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

// Automatic finish

void MatchBoard::MakeStep() {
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
            BombObject::ExplodeArea(line(cells[0]->GRow), 0.15f, true, false, true, true, true, [this] {
                WinContr->MakeMove();
                MbState = MatchBoardState::Fill;
                SetControlActivity(true, true);
            });
            return;
        }
    } else if (EstimateGroups->Length() > 0) {
        EstimateGroups->SwapEstimate();
        return;
    }
    // Nothing on the board can spend the moves: give them up and let the result decide.
    Log::Info("auto step: nothing to play, moves given up");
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
                const int i = Random::Range(0, static_cast<int>(pool->size()));
                GridObject* o = (*pool)[i];
                pool->erase(pool->begin() + i);
                c->GrabDynamicObject(o, false, std::move(done));
            });
        grab->Start([grab, k = std::move(k)] { k(); });
    });
    seq->OnComplete([this, done = std::move(completeCallBack)] {
        MbState = MatchBoardState::Fill;
        if (done) done();
    });
    seq->Start();
}

// Winning, pause, undo

void MatchBoard::LevelWinHandler() {
    auto* p = Player();
    if (auto contract = Context.contract; contract && p) {
        p->SetStarsCount(contract->GetStars());
        p->AddExperienceByStars();
    }
    if (Context.windows) Context.windows->ShowWin(nullptr);
    if (p) p->PassLevel();
    if (Context.boosters.ClearUsed) Context.boosters.ClearUsed();
}

void MatchBoard::Pause() {
    if (GMode == GameMode::Edit) return;
    if (Time::timeScale() == 0) {
        Time::SetTimeScale(1);
        SetControlActivity(true, true);
    } else {
        Time::SetTimeScale(0);
        SetControlActivity(false, true);
    }
}

void MatchBoard::SaveUndoState() {
    if (undoStates.size() > 4) undoStates.erase(undoStates.begin());
    auto* p = Player();
    undoStates.push_back(std::make_unique<DataState>(p ? p->LevelScore() : 0));
    if (grid)
        for (GridCell* c : grid->Cells)
            c->SaveUndoState();
}

void MatchBoard::PreviousState() {
    if (GMode != GameMode::Play || Time::timeScale() == 0 || undoStates.empty() || !grid) return;
    for (GridCell* c : grid->Cells)
        c->PreviousUndoState();
    if (auto* p = Player()) undoStates.back()->RestoreState([p](int score) { p->SetScore(score); });
    undoStates.pop_back();
    HeaderRefreshEvent.Raise();
}
