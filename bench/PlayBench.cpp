// The match board's cost: one frame of the game loop while a 9 × 9 board cascades, and whole
// levels played headless by the bot, reported as simulated frames per second of wall time.
#include "PlaySession.h"
#include "app/BoardBot.h"

#include <benchmark/benchmark.h>

namespace {
// Only frames in which pieces fall are timed: once the board is still, it is emptied again
// outside the timing, and the play never ends (its automatic finish would be timed otherwise).
// The argument says whether frames are drawn (into the null renderer, which walks the scene and
// builds every shape) or not, as in the simulator.
void BM_BoardFrameDuringCascade(benchmark::State& state) {
    PlaySession s(state.range(0) ? RendererKind::None : RendererKind::Off);
    auto* board = LoadEndlessBoard(s, state);
    if (!board) return;
    std::int64_t cascades = 0;
    std::int64_t still = 0; // timed frames that began with nothing moving
    for (auto _ : state) {
        if (!PlaySession::PiecesMove(*board)) {
            state.PauseTiming();
            const bool moving = s.StartCascade(*board);
            ++cascades;
            state.ResumeTiming();
            if (!moving) {
                state.SkipWithError("the emptied board did not refill");
                break;
            }
            if (!PlaySession::PlayGoesOn(*board)) {
                state.SkipWithError("the play ended: its automatic finish would be timed");
                break;
            }
        }
        still += PlaySession::PiecesMove(*board) ? 0 : 1;
        s.engine->RunFrame(1.0f / 30);
    }
    if (still > 0) state.SkipWithError("a timed frame began on a still board");
    state.counters["frames_per_cascade"] =
        static_cast<double>(state.iterations()) / static_cast<double>(std::max<std::int64_t>(1, cascades));
}
BENCHMARK(BM_BoardFrameDuringCascade)->ArgName("drawn")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_BotPlaysALevel(benchmark::State& state) {
    PlaySession s;
    if (!s.content) {
        state.SkipWithError("no content");
        return;
    }
    int64_t frames = 0;
    for (auto _ : state) {
        s.Load(BenchLevel(9, 20));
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
