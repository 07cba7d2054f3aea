// Heap allocations of one frame of the game's own code on a 9 × 9 board and on the map: every
// operator new of the process is counted (what SDL, cairo and SQLite allocate with malloc is not),
// while the board stands still and while it cascades, drawn by the software renderer or not drawn.
#include "PlaySession.h"
#include "app/GameRunner.h"
#include "services/GameServices.h"
#include "ui/map/MapScene.h"
#include "ui/map/MapWorld.h"
#include "ui/map/Tutorial.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <new>

namespace {
std::atomic<std::int64_t> allocations{0};
} // namespace

// The replacements pair malloc with free themselves; the compiler sees only new and free.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {
std::int64_t AllocationsOfFrame(Engine& engine) {
    const std::int64_t before = allocations.load(std::memory_order_relaxed);
    engine.RunFrame(1.0f / 30);
    return allocations.load(std::memory_order_relaxed) - before;
}

// Arguments: drawn (1: the software renderer, 0: not drawn), cascading (1) or still (0).
void BM_AllocationsPerBoardFrame(benchmark::State& state) {
    const bool drawn = state.range(0) != 0, cascading = state.range(1) != 0;
    PlaySession s(drawn ? RendererKind::Offscreen : RendererKind::Off);
    auto* board = LoadEndlessBoard(s, state);
    if (!board) return;
    s.driver->RunFrames(90); // the briefing and the first fill are over; pictures are cached
    std::int64_t counted = 0, frames = 0;
    for (auto _ : state) {
        if (PlaySession::PiecesMove(*board) != cascading) {
            state.PauseTiming();
            const bool ready =
                cascading ? s.StartCascade(*board)
                          : s.driver->RunUntil([&] { return !PlaySession::PiecesMove(*board); }, 600);
            state.ResumeTiming();
            if (!ready) {
                state.SkipWithError("the board did not get into the asked state");
                break;
            }
            if (!PlaySession::PlayGoesOn(*board)) {
                state.SkipWithError("the play ended: its automatic finish would be counted");
                break;
            }
        }
        counted += AllocationsOfFrame(*s.engine);
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(counted) / static_cast<double>(std::max<std::int64_t>(1, frames));
}
BENCHMARK(BM_AllocationsPerBoardFrame)
    ->ArgNames({"drawn", "cascading"})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({0, 0})
    ->Args({0, 1})
    ->Unit(benchmark::kMicrosecond);

// The map of a new profile standing still, nothing open, the tutorial skipped. Argument: drawn.
void BM_AllocationsPerMapFrame(benchmark::State& state) {
    PlaySession s(state.range(0) != 0 ? RendererKind::Offscreen : RendererKind::Off);
    std::string error;
    if (!s.engine ||
        !GameServices::Install({AssetPath("localization"), ContentPath("ads_settings.json"), {}}, error) ||
        !MapWorld::Ensure(error)) {
        state.SkipWithError(error.empty() ? "no engine" : error.c_str());
        return;
    }
    Tutorial::Skip();
    MapScene::ShowLogo = false;
    RegisterScenes();
    SceneManager::Get().LoadScene(MapScene::Index);
    s.driver->RunFrames(90); // the camera and the first flights are done; pictures are cached
    if (!MapScene::Instance()) {
        state.SkipWithError("the map did not open");
        return;
    }
    std::int64_t counted = 0, frames = 0;
    for (auto _ : state) {
        counted += AllocationsOfFrame(*s.engine);
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(counted) / static_cast<double>(std::max<std::int64_t>(1, frames));
    MapWorld::Unload();
    GameServices::Uninstall();
}
BENCHMARK(BM_AllocationsPerMapFrame)->ArgName("drawn")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
} // namespace
