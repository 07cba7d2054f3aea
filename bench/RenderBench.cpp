#include "platform/Log.h"
#include "platform/SceneManager.h"
#include "platform/Sprite.h"
#include "platform/render/Camera.h"
#include "platform/render/NullRenderer.h"
#include "platform/render/OffscreenRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"

#include <benchmark/benchmark.h>

namespace {
// A match scene's load: a 9 x 9 board of pieces over cell backgrounds, and a header and footer
// of about twenty controls with changing text.
void BuildBoardScene() {
    SceneManager::Get().Clear();
    auto& root = SceneManager::Get().Root();
    auto board = Node::Create<Node>(&root, "Board");
    for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 9; ++c) {
            const Vec3 at{(static_cast<float>(c) - 4) * 0.6f, (static_cast<float>(r) - 4) * 0.6f, 0};
            auto cell = Node::Create<Sprite>(board.get(), "Cell", "art/ui/button.svg");
            cell->localPosition = at;
            cell->size = {0.58f, 0.58f};
            auto piece = Node::Create<Sprite>(board.get(), "Piece", "art/ui/bin.svg");
            piece->localPosition = at;
            piece->size = {0.5f, 0.5f};
            piece->sortingOrder = 10;
        }
    auto canvas = Node::Create<Canvas>(&root, "Hud");
    auto header = Node::Create<Panel>(canvas.get(), "Header", Rect{0, 0, 540, 120}, Color{1, 1, 1, 0.8f});
    header->cornerRadius = 16;
    for (int i = 0; i < 6; ++i) {
        auto target =
            Node::Create<Image>(header.get(), "Target", Rect{20.0f + 85 * i, 20, 60, 60}, "art/ui/bin.svg");
        target->fillAmount = 0.5f;
        target->fillMethod = FillMethod::Radial;
        Node::Create<Label>(header.get(), "Count", Rect{20.0f + 85 * i, 85, 60, 30}, std::to_string(i * 3));
    }
    for (int i = 0; i < 4; ++i)
        Node::Create<Button>(canvas.get(), "Booster", Rect{20.0f + 130 * i, 840, 110, 100},
                             std::to_string(i + 1));
}

// One whole frame drawn by the software renderer (the offscreen backend and the window's
// fallback); the target is well inside the 33 ms of a frame at 30 per second.
void BM_DrawBoardFrameSoftware(benchmark::State& state) {
    Log::SetQuiet(true);
    BuildBoardScene();
    OffscreenRenderer renderer;
    Camera camera;
    renderer.DrawFrame(camera); // rasterise and cache the pictures once
    for (auto _ : state)
        renderer.DrawFrame(camera);
    SceneManager::Get().Clear();
}
BENCHMARK(BM_DrawBoardFrameSoftware)->Unit(benchmark::kMillisecond);

// The scene traversal, sorting and shape building alone, without pixels.
void BM_CollectBoardFrame(benchmark::State& state) {
    BuildBoardScene();
    NullRenderer renderer;
    Camera camera;
    for (auto _ : state)
        renderer.DrawFrame(camera);
    SceneManager::Get().Clear();
}
BENCHMARK(BM_CollectBoardFrame)->Unit(benchmark::kMicrosecond);
} // namespace
