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
// of about twenty controls with changing text. Returns one of the pieces.
std::shared_ptr<Sprite> BuildBoardScene() {
    SceneManager::Get().Clear();
    auto& root = SceneManager::Get().Root();
    auto board = Node::Create<Node>(&root, "Board");
    std::shared_ptr<Sprite> onePiece;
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
            if (r == 4 && c == 4) onePiece = piece;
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
    return onePiece;
}

// One whole frame drawn by the software renderer (the offscreen backend and the window's
// fallback), as after the window was uncovered; the target is well inside the 33 ms of a frame
// at 30 per second.
void BM_DrawBoardFrameSoftware(benchmark::State& state) {
    Log::SetQuiet(true);
    BuildBoardScene();
    OffscreenRenderer renderer;
    Camera camera;
    renderer.DrawFrame(camera); // rasterise and cache the pictures once
    for (auto _ : state) {
        renderer.RedrawWhole();
        renderer.DrawFrame(camera);
    }
    SceneManager::Get().Clear();
}
BENCHMARK(BM_DrawBoardFrameSoftware)->Unit(benchmark::kMillisecond);

// A board frame where one piece moves (back and forth by less than half a cell): only the tiles around
// it are drawn again. Each frame checks that a pixel the piece covers in one place and not in the
// other shows the piece's place.
void BM_DrawBoardFrameOnePieceMoving(benchmark::State& state) {
    Log::SetQuiet(true);
    auto piece = BuildBoardScene();
    OffscreenRenderer renderer;
    Camera camera;
    const Vec3 home = piece->localPosition, away = home + Vec3{0.25f, 0, 0};
    const Vec2 probe = camera.WorldToCanvas(away);
    const auto shown = [&](const Vec3& at) {
        piece->localPosition = at;
        renderer.DrawFrame(camera);
        return renderer.PixelAt(static_cast<int>(probe.x), static_cast<int>(probe.y));
    };
    const auto atHome = shown(home), atAway = shown(away);
    if (atHome == atAway) {
        state.SkipWithError("the moving piece changes no pixel");
        return;
    }
    bool there = false;
    for (auto _ : state) {
        there = !there;
        if (shown(there ? home : away) != (there ? atHome : atAway)) {
            state.SkipWithError("the frame does not show where the piece is");
            break;
        }
    }
    SceneManager::Get().Clear();
}
BENCHMARK(BM_DrawBoardFrameOnePieceMoving)->Unit(benchmark::kMicrosecond);

// A board frame where nothing changed: the scene is walked, nothing is drawn or presented, and
// the picture stays.
void BM_DrawUnchangedBoardFrame(benchmark::State& state) {
    Log::SetQuiet(true);
    BuildBoardScene();
    OffscreenRenderer renderer;
    Camera camera;
    renderer.DrawFrame(camera);
    const auto before = renderer.PixelAt(270, 480);
    const int presented = renderer.FramesPresented();
    for (auto _ : state)
        renderer.DrawFrame(camera);
    if (renderer.FramesPresented() != presented || renderer.PixelAt(270, 480) != before)
        state.SkipWithError("an unchanged frame was drawn again");
    SceneManager::Get().Clear();
}
BENCHMARK(BM_DrawUnchangedBoardFrame)->Unit(benchmark::kMicrosecond);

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
