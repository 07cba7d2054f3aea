#pragma once

#include "app/BoardDriver.h"
#include "board/BoardObjectsSet.h"
#include "board/ContentLoader.h"
#include "board/GameConstructSet.h"
#include "board/GridCell.h"
#include "board/LevelConstructSet.h"
#include "board/MatchGrid.h"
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
#include "play/BoardSettings.h"
#include "play/MatchBoard.h"
#include "play/PlayLinks.h"
#include "player/MatchPlayer.h"
#include "sequencing/SimpleTween.h"
#include "ui/MatchGUIController.h"
#include "ui/MatchScene.h"

#include <array>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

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
        PlayLinks::Reset();
        MatchGUIController::mapStartActions.reset();
        MatchGUIController::matchMapEndActions.reset();
        MatchPlayer::CurrentLevel = 0;
        engine = std::make_unique<Engine>();
        EngineOptions options;
        options.renderer = RendererKind::None;
        options.headless = true;
        options.audio = false;
        ASSERT_TRUE(engine->Init(options)) << engine->Error();
        auto loaded = ContentLoader::Load(AssetRoot());
        ASSERT_TRUE(loaded) << loaded.error;
        catalogue = loaded.content->gOSet;
        driver = std::make_unique<BoardDriver>(*engine);
        SceneManager::Get().Register(0, [](Node& root) { Node::Create<Node>(&root, "Map"); });
        SceneManager::Get().Register(MatchScene::Index, MatchScene::Build);
    }

    void TearDown() override {
        engine.reset();
        SceneManager::Get().Clear();
        PlayLinks::Reset();
        MatchScene::SetContent(nullptr);
        SetClock(nullptr);
        SetPrefs(nullptr);
        Log::SetSink(nullptr);
    }

    // A plain rows × columns level of `moves` moves whose mission asks for `need` pieces of A.
    LevelConstructSet& MakeLevel(int rows, int columns, int moves, int need, int time = 0) {
        level = std::make_shared<LevelConstructSet>();
        level->vertSize = rows;
        level->horSize = columns;
        level->levelMission = std::make_unique<MissionConstruct>();
        level->levelMission->movesConstrain = moves;
        level->levelMission->timeConstrain = time;
        level->levelMission->scoreTarget = 0;
        level->levelMission->targets.AddById(A, need);
        return *level;
    }

    // Loads the match scene with the level and runs until the board first waits for the player.
    void Play(const BoardSettings& settings = {}) {
        auto game = std::make_shared<GameConstructSet>();
        game->gOSet = catalogue;
        game->levelSets.push_back(level);
        MatchScene::SetContent(game);
        MatchScene::SetSettings(settings);
        MatchBoard::showMission = showMission;
        SceneManager::Get().LoadScene(MatchScene::Index);
        driver->RunFrames(1);
        ASSERT_NE(Board(), nullptr);
        ASSERT_TRUE(Settle()) << "the board never came to rest";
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

    bool showMission = false; // the briefing before the play
    MemoryStore store;
    FakeClock clock;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<BoardDriver> driver;
    std::shared_ptr<const BoardObjectsSet> catalogue;
    std::shared_ptr<LevelConstructSet> level;
};
