#pragma once

// A match board played headless as the game plays it: the real content, the match scene and the
// engine's own frame loop, on a store in memory.
#include "app/BoardDriver.h"
#include "board/ContentLoader.h"
#include "board/GameConstructSet.h"
#include "board/GridCell.h"
#include "board/LevelConstructSet.h"
#include "board/MatchGrid.h"
#include "board/SpawnController.h"
#include "platform/Engine.h"
#include "platform/KeyValueStore.h"
#include "platform/Log.h"
#include "platform/MemoryStore.h"
#include "platform/Random.h"
#include "platform/SceneManager.h"
#include "platform/Time.h"
#include "platform/render/AssetRoot.h"
#include "play/MatchBoard.h"
#include "player/MatchPlayer.h"
#include "sequencing/SimpleTween.h"
#include "ui/MatchScene.h"

#include <benchmark/benchmark.h>
#include <memory>

struct PlaySession {
    MemoryStore store;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<BoardDriver> driver;
    std::shared_ptr<const GameConstructSet> content;
    bool endless = false;

    explicit PlaySession(RendererKind renderer = RendererKind::Off) {
        Log::SetQuiet(true);
        SetPrefs(&store);
        Random::Seed(99);
        Time::Reset();
        SimpleTween::Reset();
        SceneManager::Get().Clear();
        MatchScene::SetPlay({});
        engine = std::make_unique<Engine>();
        EngineOptions options;
        options.renderer = renderer;
        options.headless = true;
        options.audio = false;
        if (!engine->Init(options)) return;
        driver = std::make_unique<BoardDriver>(*engine);
        auto loaded = ContentLoader::Load(AssetRoot());
        content = loaded.content;
        SceneManager::Get().Register(0, [](Node& root) { Node::Create<Node>(&root, "Map"); });
        SceneManager::Get().Register(MatchScene::Index, MatchScene::Build);
    }
    ~PlaySession() {
        engine.reset();
        SceneManager::Get().Clear();
        MatchScene::SetContent(nullptr);
        SetPrefs(nullptr);
    }
    PlaySession(const PlaySession&) = delete;
    PlaySession& operator=(const PlaySession&) = delete;

    void Load(std::shared_ptr<const LevelConstructSet> level) {
        auto game = std::make_shared<GameConstructSet>();
        game->gOSet = content->gOSet;
        game->levelSets.push_back(std::move(level));
        MatchScene::SetContent(game);
        MatchBoard::showMission = false;
        MatchPlayer::CurrentLevel = 0;
        SceneManager::Get().LoadScene(MatchScene::Index);
        driver->RunFrames(1);
        // Built at the end of that frame: an endless random supply keeps the board refilling.
        if (auto* spawn = SpawnController::Instance(); spawn && endless) spawn->useStack = false;
        driver->RunFrames(1);
    }

    // Lets the board settle, empties its top four rows and runs frames until pieces fall into
    // them; false when nothing moves. What the cascades collected is given back first, so the
    // play's target is never met however long a run: a met target hands the board to its
    // automatic finish (rows exploding until the moves are spent), and then the play is won and
    // the board stands still for good.
    bool StartCascade(MatchBoard& board) {
        for (const auto& target : board.Targets)
            target->SetCurrCount(0);
        driver->RunUntil(
            [&] {
                return board.MbState == MatchBoardState::Iddle || board.MbState == MatchBoardState::Waiting;
            },
            600);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < board.grid->horSize; ++c)
                if (GridCell* cell = (*board.grid)(r, c)) cell->DestroyGridObjects();
        board.MbState = MatchBoardState::Fill;
        return driver->RunUntil([&] { return PiecesMove(board); }, 60);
    }

    [[nodiscard]] static bool PiecesMove(const MatchBoard& board) { return !board.grid->NoPhys(); }
    // Neither won nor lost, nor in the automatic finish of a met target.
    [[nodiscard]] static bool PlayGoesOn(const MatchBoard& board) {
        return board.WinContr && board.WinContr->Result == GameResult::None;
    }
};

// A 9 × 9 (or size × size) level of one target.
inline std::shared_ptr<LevelConstructSet> BenchLevel(int size, int moves) {
    auto level = std::make_shared<LevelConstructSet>();
    level->vertSize = level->horSize = size;
    level->levelMission = std::make_unique<MissionConstruct>();
    level->levelMission->movesConstrain = moves;
    level->levelMission->scoreTarget = 0;
    level->levelMission->targets.AddById(1000, 200);
    return level;
}

// Loads an endless 9 × 9 board into the session; null, with the benchmark skipped, without content.
inline MatchBoard* LoadEndlessBoard(PlaySession& s, benchmark::State& state) {
    if (!s.content) {
        state.SkipWithError("no content");
        return nullptr;
    }
    s.endless = true;
    s.Load(BenchLevel(9, 1000));
    return MatchBoard::Instance();
}
