// The match board's cost: one frame of the game loop while a 9 × 9 board cascades, and whole
// levels played headless by the bot, reported as simulated frames per second of wall time.
#include "app/BoardBot.h"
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
#include "play/PlayContext.h"
#include "player/MatchPlayer.h"
#include "sequencing/SimpleTween.h"
#include "ui/MatchScene.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace {
struct PlaySession {
    MemoryStore store;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<BoardDriver> driver;
    std::shared_ptr<const GameConstructSet> content;
    bool endless = false;

    PlaySession() {
        Log::SetQuiet(true);
        SetPrefs(&store);
        Random::Seed(99);
        Time::Reset();
        SimpleTween::Reset();
        SceneManager::Get().Clear();
        MatchScene::SetPlay({});
        engine = std::make_unique<Engine>();
        EngineOptions options;
        options.renderer = RendererKind::None;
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
};

std::shared_ptr<LevelConstructSet> Level(int size, int moves) {
    auto level = std::make_shared<LevelConstructSet>();
    level->vertSize = level->horSize = size;
    level->levelMission = std::make_unique<MissionConstruct>();
    level->levelMission->movesConstrain = moves;
    level->levelMission->scoreTarget = 0;
    level->levelMission->targets.AddById(1000, 200);
    return level;
}

bool Cascading(const MatchBoard& board) {
    return !board.grid->NoPhys() || !board.grid->GetFreeCells(true).empty();
}

void BM_BoardFrameDuringCascade(benchmark::State& state) {
    PlaySession s;
    if (!s.content) {
        state.SkipWithError("no content");
        return;
    }
    s.endless = true;
    s.Load(Level(9, 1000));
    auto* board = MatchBoard::Instance();
    for (auto _ : state) {
        if (!Cascading(*board)) {
            state.PauseTiming();
            // Empty the top four rows: they fall in again from the spawners.
            s.driver->RunUntil(
                [&] {
                    return board->MbState == MatchBoardState::Iddle ||
                           board->MbState == MatchBoardState::Waiting;
                },
                600);
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 9; ++c)
                    (*board->grid)(r, c)->DestroyGridObjects();
            board->MbState = MatchBoardState::Fill;
            s.engine->RunFrame(1.0f / 30);
            state.ResumeTiming();
        }
        s.engine->RunFrame(1.0f / 30);
    }
}
BENCHMARK(BM_BoardFrameDuringCascade)->Unit(benchmark::kMicrosecond);

void BM_BotPlaysALevel(benchmark::State& state) {
    PlaySession s;
    if (!s.content) {
        state.SkipWithError("no content");
        return;
    }
    int64_t frames = 0;
    for (auto _ : state) {
        s.Load(Level(9, 20));
        BoardBot bot(*s.driver);
        const auto result = bot.PlayLevel(30 * 60 * 5);
        frames += result.frames;
        benchmark::DoNotOptimize(result.moves);
    }
    state.counters["frames_per_second"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BotPlaysALevel)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace
