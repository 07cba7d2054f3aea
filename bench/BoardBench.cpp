/*
 * Times three searches over a match grid: ready-made groups, possible moves, and the paths by
 * which cells are refilled. The game content is loaded once and shared, while each benchmark
 * function builds its own grid before its loop, so only the search itself is timed. The two group
 * searches run on the same kind of seeded board; the path search takes its board from the
 * content's levels.
 */
#include "board/ContentLoader.h"
#include "board/GridCell.h"
#include "board/MatchGrid.h"
#include "board/MatchGroupsHelper.h"
#include "platform/Log.h"
#include "platform/Random.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <iostream>

namespace {
const GameConstructSet& Content() {
    // The static keeps the load result for the rest of the process, so the returned reference
    // stays valid. A failed load ends the process, since no benchmark here can run without
    // content.
    static const auto loaded = [] {
        Log::SetQuiet(true);
        auto result = ContentLoader::Load(RM_SOURCE_ROOT);
        if (!result) {
            std::cerr << result.error << '\n';
            std::exit(1);
        }
        return result;
    }();
    return *loaded.content;
}

// A full 9 × 9 board of five random piece kinds without ready-made lines, as after a level's
// first fill.
struct FullBoard {
    FullBoard() {
        layout.vertSize = 9;
        layout.horSize = 9;
        board = Node::Create<Node>(nullptr, "board");
        grid = MatchGrid::Create(layout, *Content().GOSet(), board.get(), 0, GameMode::Play);
        // Seeded right before the pieces are drawn, so every board starts from the same draws
        // whichever benchmarks ran earlier.
        Random::Seed(5);
        const auto& kinds = Content().GOSet()->MatchObjects();
        for (GridCell* c : grid->Cells)
            c->SetObject(kinds[Random::Range(0, 5)].ID());
        grid->RemoveMatches();
    }
    ~FullBoard() { board->Destroy(); }

    // Members are destroyed in reverse order, so the grid pointer goes before the layout and node
    // it was created with.
    LevelConstructSet layout;
    std::shared_ptr<Node> board;
    std::shared_ptr<MatchGrid> grid;
};

void BM_CollectSearch(benchmark::State& state) {
    FullBoard b;
    MatchGroupsHelper helper(b.grid.get());
    for (auto _ : state) {
        helper.CreateGroups(3, false);
        benchmark::DoNotOptimize(helper.Length());
    }
}
BENCHMARK(BM_CollectSearch);

void BM_PossibleMoveSearch(benchmark::State& state) {
    FullBoard b;
    MatchGroupsHelper helper(b.grid.get());
    for (auto _ : state) {
        helper.CreateGroups(2, true);
        benchmark::DoNotOptimize(helper.Length());
    }
    state.counters["moves"] = helper.Length();
}
BENCHMARK(BM_PossibleMoveSearch);

// The level with the most cells (the first of them), spawners placed as in the game.
void BM_FillPathsOfTheLargestLevel(benchmark::State& state) {
    const GameConstructSet& content = Content();
    const LevelConstructSet* largest = nullptr;
    for (int i = 0; i < content.LevelCount(); ++i) {
        const auto* l = content.GetLevelConstructSet(i);
        // The strict comparison keeps the earlier level on a tie: after a 9 × 9 level, another
        // with 81 cells does not replace it.
        if (!largest || l->VertSize() * l->HorSize() > largest->VertSize() * largest->HorSize()) largest = l;
    }
    auto board = Node::Create<Node>(nullptr, "board");
    auto grid = MatchGrid::Create(*largest, *content.GOSet(), board.get(), 0, GameMode::Play);
    grid->CreateSpawners(nullptr, SpawnerStyle::AllEnabled, board->LossyScale(), board.get());
    for (auto _ : state) {
        grid->CreateFillPaths();
        benchmark::DoNotOptimize(grid->Cells.back()->fillPath);
    }
    state.counters["cells"] = static_cast<double>(grid->Cells.size());
    board->Destroy();
}
BENCHMARK(BM_FillPathsOfTheLargestLevel);
} // namespace
