#pragma once

#include "Eventually.h"
#include "app/BoardDriver.h"
#include "board/BoardObjectsSet.h"
#include "board/ContentLoader.h"
#include "board/GameConstructSet.h"
#include "board/GridCell.h"
#include "board/GridCellState.h"
#include "board/LevelConstructSet.h"
#include "board/MatchGrid.h"
#include "board/ObjectSetCollection.h"
#include "board/TouchManager.h"
#include "board/TouchPad.h"
#include "board/objects/MatchObject.h"
#include "platform/Engine.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/MemoryStore.h"
#include "platform/Random.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"
#include "platform/WallClock.h"
#include "platform/render/AssetRoot.h"
#include "platform/ui/Button.h"
#include "play/BoardSettings.h"
#include "play/MatchBoard.h"
#include "play/PlayContext.h"
#include "player/MatchPlayer.h"
#include "sequencing/SimpleTween.h"
#include "services/GameServices.h"
#include "ui/MatchGUIController.h"
#include "ui/MatchScene.h"

#include <algorithm>
#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

// A contract held in memory: complete when every amount of toCollect is collected.
class MemoryContract : public PlayContract {
  public:
    int Id() const override { return 42; }
    unsigned Percentage() const override { return 0; }
    const ObjectSetCollection& Elements() const override { return elements; }
    const ObjectSetCollection& ToCollect() const override { return toCollect; }
    const ObjectSetCollection& Collected() const override { return collected; }
    const std::vector<GridCellState>* GridState() const override {
        return gridState.empty() ? nullptr : &gridState;
    }
    void SaveGridState(const std::vector<GridCellState>& state) override { gridState = state; }
    bool IsGarbageCollected(const TargetTable& targets, const std::vector<GridCellState>* board) override {
        if (board) gridState = *board;
        collected = ObjectSetCollection();
        for (const auto& t : targets)
            collected.AddById(t->ID, t->CurrCount);
        for (const auto& e : toCollect.ObjectsList())
            if (collected.CountByID(e->ID()) < e->Count()) return false;
        return true;
    }
    void AddCompleteMoves(int count) override {
        completeMoves += count;
        changeMoves.Raise(completeMoves);
    }
    int CompleteMoves() const override { return completeMoves; }
    int Moves() const override { return 10; }
    int GetStars() const override {
        const float r = static_cast<float>(completeMoves) / static_cast<float>(Moves());
        return r > 1.5f ? 1 : r > 1.0f ? 2 : 3;
    }
    float Price() const override { return 120; }
    int FeatureReward() const override { return 3; }
    int ElementsCount() const override { return 160; }
    void CompleteContract(int receivedStars) override { doneWithStars = receivedStars; }
    Event<int>& ChangeCompleteMovesEvent() override { return changeMoves; }

    ObjectSetCollection elements, toCollect, collected;
    std::vector<GridCellState> gridState;
    Event<int> changeMoves;
    int completeMoves = 0;
    int doneWithStars = -1;
};

// A tool of 10 force at most, with one left.
class CountingTool : public PlayTool {
  public:
    int Force() const override { return force; }
    int MaxForce() const override { return 10; }
    void AddForce(int count) override { force = std::clamp(force + count, 0, 10); }
    int force = 1;
};

// A contract whose board mixes four kinds and that asks for `need` pieces of the first.
inline std::shared_ptr<MemoryContract> MakeContract(int need = 30) {
    auto c = std::make_shared<MemoryContract>();
    for (int id : {1000, 1001, 1002, 1003})
        c->elements.AddById(id, 40);
    c->toCollect.AddById(1000, need);
    return c;
}

// The open window of the type once its entrance has ended; null when there is none.
template <typename W> W* OpenWindow() {
    auto* gui = MatchGUIController::Instance();
    if (!gui) return nullptr;
    for (const auto& weak : gui->PopupsList())
        if (auto w = LockAlive(weak))
            if (auto* typed = dynamic_cast<W*>(w.get()); typed && typed->IsVisible) return typed;
    return nullptr;
}

// The match scene played headless through the engine's frame loop and its injected pointer
// input, with a seeded random source, a memory store and a clock that stands still.
class BoardFlow : public ::testing::Test {
  protected:
    // Four kinds that never line up three in a row when laid out as kind[(row + 2 × column) % 4].
    static constexpr int Pattern[4] = {1001, 1002, 1003, 1004};
    static constexpr int A = 1000; // the kind the tests line up

    void SetUp() override {
        Log::SetQuiet(true);
        SetPrefs(&store);
        SetClock(&clock);
        Random::Seed(20261223);
        Time::Reset();
        SimpleTween::Reset();
        SceneManager::Get().Clear();
        MatchScene::SetPlay({});
        MatchGUIController::mapStartActions.reset();
        MatchGUIController::matchMapEndActions.reset();
        MatchPlayer::CurrentLevel = 0;
        engine = std::make_unique<Engine>();
        EngineOptions options;
        options.renderer = renderer;
        options.headless = true;
        options.audio = false;
        ASSERT_TRUE(engine->Init(options)) << engine->Error();
        auto loaded = ContentLoader::Load(AssetRoot());
        ASSERT_TRUE(loaded) << loaded.error;
        content = loaded.content;
        catalogue = loaded.content->gOSet;
        driver = std::make_unique<BoardDriver>(*engine);
        SceneManager::Get().Register(0, [](Node& root) { Node::Create<Node>(&root, "Map"); });
        SceneManager::Get().Register(MatchScene::Index, MatchScene::Build);
    }

    void TearDown() override {
        Log::SetSink(nullptr); // tests capture lines into their own locals
        engine.reset();
        SceneManager::Get().Clear();
        GameServices::Uninstall(); // the next test starts in the first start's language
        // What a test left queued for the map (a finished upgrade's notice) is not the next one's.
        MatchGUIController::mapStartActions.reset();
        MatchGUIController::matchMapEndActions.reset();
        MatchScene::SetPlay({});
        MatchScene::SetContent(nullptr);
        SetClock(nullptr);
        SetPrefs(nullptr);
    }

    // A plain rows × columns level of `moves` moves whose mission asks for `need` pieces of A.
    void MakeLevel(int rows, int columns, int moves, int need, int time = 0) {
        auto made = std::make_shared<LevelConstructSet>();
        made->vertSize = rows;
        made->horSize = columns;
        made->levelMission = std::make_unique<MissionConstruct>();
        made->levelMission->movesConstrain = moves;
        made->levelMission->timeConstrain = time;
        made->levelMission->scoreTarget = 0;
        made->levelMission->targets.AddById(A, need);
        level = made;
    }

    // Loads the match scene with the level and runs until the board first waits for the player.
    void Play(const BoardSettings& settings = {}) {
        Load(settings);
        ASSERT_TRUE(Settle()) << "the board never came to rest";
    }
    // Loads the match scene with the level and runs its first frame.
    void Load(const BoardSettings& settings = {}) {
        auto game = std::make_shared<GameConstructSet>();
        game->gOSet = catalogue;
        game->levelSets.push_back(level);
        MatchScene::SetContent(game);
        MatchScene::SetSettings(settings);
        MatchScene::SetPlay(play);
        MatchBoard::showMission = showMission;
        SceneManager::Get().LoadScene(MatchScene::Index);
        driver->RunFrames(1);
        ASSERT_NE(Board(), nullptr);
    }

    [[nodiscard]] MatchBoard* Board() const { return MatchBoard::Instance(); }
    [[nodiscard]] MatchGrid& Grid() const { return *Board()->grid; }
    [[nodiscard]] GridCell& Cell(int r, int c) const { return *Grid()(r, c); }
    [[nodiscard]] int Kind(int r, int c) const {
        auto* cell = Grid()(r, c);
        return cell && cell->Match() ? cell->Match()->GetID() : 0;
    }

    // Nothing moves, nothing is empty, and the board waits for the player.
    [[nodiscard]] bool Settled() const {
        auto* b = Board();
        if (!b || !b->CanPlay() || !b->grid) return false;
        const auto s = b->MbState;
        return (s == MatchBoardState::Iddle || s == MatchBoardState::Waiting) && b->grid->NoPhys() &&
               b->grid->GetFreeCells(true).empty();
    }
    bool Settle(int maxFrames = 900) {
        return driver->RunUntil([this] { return Settled(); }, maxFrames);
    }

    // Lays the no-line pattern over the whole grid, then the given (row, column, kind) cells.
    void Paint(const std::vector<std::array<int, 3>>& cells = {}) {
        for (int r = 0; r < Grid().vertSize; ++r)
            for (int c = 0; c < Grid().horSize; ++c)
                Cell(r, c).SetObject(Pattern[(r + 2 * c) % 4]);
        for (const auto& [r, c, id] : cells)
            Cell(r, c).SetObject(id);
    }

    RendererKind renderer = RendererKind::None; // Offscreen: frames are drawn and can be saved
    bool showMission = false;                   // the briefing before the play
    PlayContext play; // the contract and tool of the next Play(); none for a mission
    MemoryStore store;
    FakeClock clock;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<BoardDriver> driver;
    std::shared_ptr<const GameConstructSet> content; // the shipped levels and catalogue
    std::shared_ptr<const BoardObjectsSet> catalogue;
    std::shared_ptr<const LevelConstructSet> level;
};
