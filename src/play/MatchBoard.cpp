/*
 * Sets up one play of the board and ties it to the player, touch input and windows. StartPlay
 * looks up the level, replaces the grid, then creates the win controller, targets and match
 * helpers; BeginPlay starts the timer and puts the state to Fill, at once or after the mission
 * window. Grid, swap and cell events come back through handlers whose subscriptions are kept in
 * `connections`. Writes of a running move are held until SettleMove releases them, and pause and
 * undo keep their own saved state.
 */
#include "play/MatchBoard.h"

#include "board/BoardObjectsSet.h"
#include "board/DataState.h"
#include "board/GameConstructSet.h"
#include "board/GridCell.h"
#include "board/GridCellInput.h"
#include "board/LevelConstructSet.h"
#include "board/MatchGrid.h"
#include "board/MatchGroupsHelper.h"
#include "board/SwapHelper.h"
#include "board/TouchManager.h"
#include "board/TouchPad.h"
#include "board/objects/Whirlwind.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Time.h"
#include "player/MatchPlayer.h"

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
    // A move cut off before it settled (a quit) saves nothing of itself.
    moveWrites.reset();
    connections.clear();
    cellInputs.clear();
    // The function captures this board and walks its cell inputs, so the pad must not keep it
    // after the board is gone.
    if (auto* pad = TouchPad::Instance()) pad->HitTargets = nullptr;
    // Static and bound to this board, so it has to be cleared here as well.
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

// Looks the level up anew on each call, so the result follows CurrentLevel. Null when the player,
// the construct set or the level is missing.
const LevelConstructSet* MatchBoard::LcSet() const {
    auto* gc = GCSet();
    return gc ? gc->GetLevelConstructSet(MatchPlayer::CurrentLevel) : nullptr;
}

Vec3 MatchBoard::FlyTarget() const {
    return flyTarget ? flyTarget->GetPosition() : GetPosition();
}

Vec3 MatchBoard::PartsFlyTarget() const {
    return partsFlyTarget ? partsFlyTarget->GetPosition() : FlyTarget();
}

// The targets fall back in a chain: combo to parts, parts to the general target, and that to the
// board's own position, so a scene need not set them.
Vec3 MatchBoard::ComboFlyTarget() const {
    return comboFlyTarget ? comboFlyTarget->GetPosition() : PartsFlyTarget();
}

const std::string& MatchBoard::BackGround() const {
    // Static because the method returns a reference, which must stay valid when there is no sprite
    // to take the image from.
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
    // The three lookups come before anything is torn down, so a start that fails here leaves the
    // present grid and targets as they are. The methods called below use the sets without testing
    // them again.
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
    // The idle wiggle and the hint count from this board's start, not from the run's: the wiggle
    // draws from the random source, so a play must not depend on how long the game ran before it.
    lastPlayTime = lastiEstimateShowed = Time::time();

    if (GMode == GameMode::Play && lc->levelMission) {
        Log::Info("start play mode");
        if (gConstructor) {
            gConstructor->Destroy();
            gConstructor = nullptr;
        }
        const MissionConstruct& mission = *lc->levelMission;
        WinContr = std::make_unique<WinController>(mission, *this);
        const int moves = mission.MovesConstrain();
        // Counts 30 points per move. A timed level reckons with at least 40 moves: a constraint of
        // 25 gives 30 * 40 = 1200 there, but 30 * 25 = 750 on a move level.
        if (auto* p = Player())
            p->SetAverageScore(30 * (mission.IsTimeLevel() ? std::max(40, moves) : moves));
        connections.push_back(WinContr->LevelWinEvent.Subscribe([this] { LevelWinHandler(); }));
        CreateTargets();

        // With windows the play begins only when the mission window calls back, while the setup
        // below goes on without waiting for it.
        if (showMission && Context.windows)
            Context.windows->ShowMission([this] { BeginPlay(); });
        else
            BeginPlay();
        // Set again here, so that skipping the mission window holds for one start only.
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
    // The grid is null in edit mode, where CreateGameBoard stops after the background.
    if (grid) grid->CalcObjects();
}

void MatchBoard::BeginPlay() {
    // The timer starts here and not in StartPlay, so the time the mission window is open does not
    // count.
    if (WinContr) WinContr->StartTimer();
    playBegun = true;
    MbState = MatchBoardState::Fill;
}

void MatchBoard::CreateTargets() {
    // Without a contract the targets come from the mission, and only those with a count of at
    // least 1. With a contract its own lists decide: Elements when the percentage is not 0,
    // ToCollect when it is.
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
    // Edit mode gets a background but no grid, so `grid` stays null after DestroyGrid.
    if (GMode == GameMode::Edit) return;

    Node* container = GridContainer ? GridContainer : this;
    auto created = MatchGrid::Create(*lc, *goSet, container, baseSortingOrder, GMode, cellSize);
    // A plain pointer taken from a local handle: it does not keep the grid alive, and DestroyGrid
    // has to null it.
    grid = created.get();
    grid->TargetCollectHandler = [this](int id) { TargetCollectEventHandler(id); };
    grid->ScoreCollectHandler = [this] { MatchScoreCollectHandler(); };
    grid->fillType = settings.fillType;
    // The curves are captured by copy, so changed settings reach the next grid, not this one.
    grid->arcCurve = [curve = settings.arcCurve](float t) { return curve.Evaluate(t); };
    grid->explodeCurve = [curve = settings.explodeCurve](float t) { return curve.Evaluate(t); };
    // Passed as functions, so the grid asks for the position when it needs it and follows a target
    // that has moved.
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
        // A cell that already has a collider keeps it; the others get a box of one cell's size.
        if (!c->collider) c->collider = Node::BoxCollider{cellSize, {}};
        cellInputs.push_back(std::make_unique<GridCellInput>(*c));
    }
    BindTouchInput();

    // The drag limit is the distance between the first two cells: at (0, 0) and (1.2, 0) it is
    // 1.2. With fewer than two cells the present value stays.
    if (grid->Cells.size() >= 2)
        MaxDragDistance = (grid->Cells[0]->GetPosition() - grid->Cells[1]->GetPosition()).Magnitude();
    // The shared limit is overwritten only by a positive distance.
    if (MaxDragDistance > 0) MatchGrid::MaxDragDistance = MaxDragDistance;

    auto contract = Context.contract;
    // A saved contract grid takes precedence. Without a contract, or when its state cannot be
    // loaded, the grid is filled afresh.
    if (contract && grid->LoadState(contract->GridState()))
        Log::Info("Contract grid state restored ");
    else
        grid->FillGrid(true);

    grid->CreateSpawners(spawnerTemplate, settings.spawnerStyle, container->LossyScale(), this);
    grid->CreateFillPaths();
    grid->CreateBorders();
}

void MatchBoard::BindTouchInput() {
    // Asked at the moment of use, so it sees the current tool; without a tool the answer is false.
    TouchManager::ToolWornOut = [this] { return Context.tool && Context.tool->Force() <= 0; };
    if (auto* tm = TouchManager::Instance()) {
        tm->showDrag = settings.showDrag;
        tm->dlog = settings.dlog;
    }
    auto* pad = TouchPad::Instance();
    if (!pad) return;
    // Gathers the inputs of the enabled cells under the point, walking cellInputs afresh on each
    // call, so a new grid needs no new function.
    pad->HitTargets = [this](Vec2 world) {
        std::vector<ICustomMessageTarget*> hits;
        for (auto& in : cellInputs) {
            GridCell& c = in->Cell();
            if (!c.IsDisabled && c.HitTest(world)) hits.push_back(in.get());
        }
        return hits;
    };
    // Unlike HitTargets this counts disabled cells too: a point on one is inside the board but
    // hits no target.
    pad->InBoardArea = [this](Vec2 world) {
        for (auto& in : cellInputs)
            if (in->Cell().HitTest(world)) return true;
        return false;
    };
}

void MatchBoard::DestroyGrid() {
    // The inputs refer to the cells, so they go before the cells are destroyed.
    cellInputs.clear();
    if (grid) {
        grid->Destroy();
        grid = nullptr;
    }
    // Also removes cells that are found without belonging to the current grid.
    for (auto* c : FindAll<GridCell>())
        c->Destroy();
}

void MatchBoard::HoldMoveWrites() {
    // A second call during the same move keeps the first hold, so the writes of one move are
    // released together.
    if (!moveWrites) moveWrites = std::make_unique<WriteHold>();
}

void MatchBoard::SettleMove() {
    // Does nothing without a hold, so it may be called twice. Release must come before the reset:
    // dropping the hold alone, as onDestroy does, discards the writes.
    if (!moveWrites) return;
    moveWrites->Release();
    moveWrites.reset();
}

// Winning, pause, undo

void MatchBoard::LevelWinHandler() {
    // A won play stops the state machine, also when the timer ends it while the last move still
    // settles: that move is saved with the win here. The grid takes no move after it: nothing
    // would settle that move, and its held writes would swallow what the victory flow pays.
    SetControlActivity(false, true);
    SettleWin();
    // Ends the hold before the win window and PassLevel, so that nothing they write falls under
    // it.
    SettleMove();
    auto* p = Player();
    if (Context.windows) Context.windows->ShowWin(nullptr);
    if (p) p->PassLevel();
    if (Context.boosters.ClearUsed) Context.boosters.ClearUsed();
}

void MatchBoard::Pause() {
    if (GMode == GameMode::Edit) return;
    // The time scale tells which way to switch: 0 means paused, so this call resumes.
    if (Time::timeScale() == 0) {
        Time::SetTimeScale(1);
        // The controls come back as the board left them (or as a step that ended meanwhile set
        // them): in the middle of a booster or a swap they stay locked until that step ends.
        paused = false;
        SetControlActivity(resumeGrid, resumeMenu);
    } else {
        auto* pad = TouchPad::Instance();
        // Both states are noted before touch is switched off below; read afterwards, the grid
        // would come back locked. Without a touch pad the grid counts as inactive.
        resumeGrid = pad && pad->TouchActivity();
        resumeMenu = menuActive;
        Time::SetTimeScale(0);
        TouchManager::SetTouchActivity(false);
        paused = true;
    }
}

void MatchBoard::SaveUndoState() {
    // Keeps at most five states: with five stored, the oldest goes before the new one is added.
    if (undoStates.size() > 4) undoStates.erase(undoStates.begin());
    auto* p = Player();
    // One entry here goes with one saved state in each cell of the grid, so the two must be saved
    // and taken back together. Without a player the score is stored as 0.
    undoStates.push_back(std::make_unique<DataState>(p ? p->LevelScore() : 0));
    if (grid)
        for (GridCell* c : grid->Cells)
            c->SaveUndoState();
}

void MatchBoard::PreviousState() {
    // Undo works only in a running play: not in edit mode, not while paused and not with nothing
    // saved.
    if (GMode != GameMode::Play || Time::timeScale() == 0 || undoStates.empty() || !grid) return;
    for (GridCell* c : grid->Cells)
        c->PreviousUndoState();
    // The newest state is the last one; it gives back the score here and is dropped after use.
    if (auto* p = Player()) undoStates.back()->RestoreState([p](int score) { p->SetScore(score); });
    undoStates.pop_back();
    // Raised last, so that listeners find the restored score and the shortened list.
    HeaderRefreshEvent.Raise();
}
