#include "platform/Node.h"
#include "sequencing/SimpleTween.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

// One pass of the tween engine over 1,000 running tweens: half number tweens with an update
// callback, half moves of scene objects under a parent, over a spread of curves.
static void BM_TweenPass1000(benchmark::State& state) {
    SimpleTween::Reset();
    auto root = Node::Create<Node>(nullptr, "board");
    root->localPosition = {3, 4, 0};
    std::vector<std::shared_ptr<Node>> pieces;
    float sink = 0;
    for (int i = 0; i < 500; ++i) {
        auto piece = Node::Create<Node>(root.get(), "piece");
        pieces.push_back(piece);
        const auto ease = static_cast<EaseAnim>(i % 31);
        // Long enough that no tween ends while the benchmark runs.
        SimpleTween::Value(piece.get(), 0, 1, 1e6f).SetEase(ease).SetOnUpdate([&sink](float v) {
            sink += v;
        });
        SimpleTween::Move(piece.get(), {0, 0, 0}, {static_cast<float>(i), 10, 0}, 1e6f).SetEase(ease);
    }
    for (auto _ : state) {
        SimpleTween::Pass(1.0f / 30);
        benchmark::DoNotOptimize(sink);
    }
    state.SetItemsProcessed(state.iterations() * 1000);
    SimpleTween::Reset();
    root->Destroy();
}
BENCHMARK(BM_TweenPass1000);
