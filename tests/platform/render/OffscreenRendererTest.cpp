/*
 * Draws small scenes with OffscreenRenderer and compares the pixels with expected colours or with
 * a second renderer's picture. The basic fixture builds a temporary asset root, empties the shared
 * scene tree and offers one renderer and one camera; tests add nodes, draw, and read pixels back
 * through that camera. The parameterised fixture adds a full board and two renderers, one reusing
 * its last picture and one drawing every frame whole, which must agree after every change. Scene,
 * asset root and log settings are global, so set-up and tear-down have to bracket each test.
 */
#include "platform/render/OffscreenRenderer.h"

#include "platform/Log.h"
#include "platform/SceneManager.h"
#include "platform/Sprite.h"
#include "platform/TempDir.h"
#include "platform/render/AssetRoot.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/ScrollList.h"

#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace {
using Rgba = OffscreenRenderer::Rgba;

// A throw-away asset root with a few pictures made for the checks.
class OffscreenTest : public ::testing::Test {
  protected:
    // Remembers the current asset root before replacing it, so that TearDown can put it back for
    // tests that run later in the same process. The directories must exist before the first Write,
    // because an output stream doesn't create them.
    void SetUp() override {
        Log::SetQuiet(true);
        previousRoot = AssetRoot();
        root = dir.path;
        std::filesystem::create_directories(root / "assets/art");
        Write("art/white.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64">)"
                               R"(<rect width="64" height="64" fill="#ffffff"/></svg>)");
        Write("art/dot.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64">)"
                             R"(<circle cx="32" cy="32" r="16" fill="#00ff00"/></svg>)");
        Write("art/half.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64">)"
                              R"(<rect width="64" height="64" fill="#ffffff" fill-opacity="0.5"/></svg>)");
        SetAssetRoot(root);
        SceneManager::Get().Clear();
    }
    // Undoes the global changes of SetUp. Nodes left in the scene tree would otherwise be drawn by
    // the next test as well.
    void TearDown() override {
        SceneManager::Get().Clear();
        SetAssetRoot(previousRoot);
        Log::SetQuiet(false);
    }
    // The stream is a temporary, so it is flushed and closed at the end of the statement and the
    // file is complete when the next line runs.
    void Write(const std::string& relative, const std::string& text) {
        std::ofstream(root / "assets" / relative) << text;
    }
    // Without a parent the sprite hangs directly under the scene root. The tree keeps the node
    // alive, so callers that don't change the sprite later may drop the returned pointer.
    std::shared_ptr<Sprite> AddSprite(std::string image, Vec3 at, int order, Color color,
                                      Node* parent = nullptr) {
        auto s = Node::Create<Sprite>(parent ? parent : &SceneManager::Get().Root(), "S", std::move(image));
        s->localPosition = at;
        s->sortingOrder = order;
        s->color = color;
        return s;
    }
    // A pixel of the world point, the camera at the origin with 10 units over 960 pixels.
    Rgba WorldPixel(Vec2 world) const {
        // One world unit is 96 pixels here, so the point (0.25, 0) reads pixel (294, 480). The
        // cast drops the fraction, which is why the tests pick points well inside or outside a
        // shape rather than on its edge.
        const Vec2 p = camera.WorldToScreen({world.x, world.y, 0});
        return renderer.PixelAt(static_cast<int>(p.x), static_cast<int>(p.y));
    }
    void Draw() { renderer.DrawFrame(camera); }

    // Declared first and therefore destroyed last, after the renderer that draws from the files in
    // it.
    TempDir dir;
    std::filesystem::path previousRoot;
    std::filesystem::path root;
    OffscreenRenderer renderer;
    Camera camera;
};

// Compares the three colour channels one by one and ignores alpha, so the fourth number in the
// expected colours is not checked. The tolerance absorbs rounding in blending and rasterising.
bool Near(Rgba a, Rgba b, int tolerance = 3) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

std::string Show(Rgba c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

TEST_F(OffscreenTest, HigherSortingOrderDrawsInFrontWhateverTheTreeOrder) {
    camera.backgroundColor = {0, 0, 0, 1};
    // The front sprite comes first in the tree: only the sorting order puts it on top.
    AddSprite("art/white.svg", {0.5f, 0, 0}, 5, {0, 0, 1, 1});
    AddSprite("art/white.svg", {0, 0, 0}, 0, {1, 0, 0, 1});
    Draw();
    // At 0.25 the two sprites overlap and the blue one must win; -0.3 lies in the red one alone,
    // 0.8 in the blue one alone, and (2, 2) shows the background.
    EXPECT_TRUE(Near(WorldPixel({0.25f, 0}), {0, 0, 255, 255})) << Show(WorldPixel({0.25f, 0}));
    EXPECT_TRUE(Near(WorldPixel({-0.3f, 0}), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(WorldPixel({0.8f, 0}), {0, 0, 255, 255}));
    EXPECT_TRUE(Near(WorldPixel({2, 2}), {0, 0, 0, 255}));
}

// With equal orders the later sprite in the tree must cover the earlier one, so the sort has to be
// stable or use the tree position as a second key.
TEST_F(OffscreenTest, EqualSortingOrderKeepsTreeOrder) {
    AddSprite("art/white.svg", {0, 0, 0}, 3, {1, 0, 0, 1});
    AddSprite("art/white.svg", {0.5f, 0, 0}, 3, {0, 1, 0, 1});
    Draw();
    EXPECT_TRUE(Near(WorldPixel({0.25f, 0}), {0, 255, 0, 255})) << Show(WorldPixel({0.25f, 0}));
}

TEST_F(OffscreenTest, TranslucentFrontSpriteBlendsWithTheOneBehind) {
    AddSprite("art/white.svg", {0, 0, 0}, 0, {1, 0, 0, 1});
    AddSprite("art/white.svg", {0.5f, 0, 0}, 1, {0, 0, 1, 0.5f});
    Draw();
    const Rgba mixed = WorldPixel({0.25f, 0});
    // Half of blue over opaque red gives 0.5 * 255 in both channels, about 128 each.
    EXPECT_TRUE(Near(mixed, {128, 0, 128, 255}, 4)) << Show(mixed);
}

TEST_F(OffscreenTest, NodeScaleAndRotationApplyToSprites) {
    camera.backgroundColor = {0, 0, 0, 1};
    auto parent = Node::Create<Node>(&SceneManager::Get().Root(), "Parent");
    // The child is 1 wide and the parent stretches it by 3, so the bar reaches from -1.5 to 1.5: x
    // = 1.3 is lit and 1.7 is not.
    parent->localScale = {3, 1, 1};
    parent->localPosition = {0, 2, 0};
    auto wide = AddSprite("art/white.svg", {}, 0, {1, 1, 1, 1}, parent.get());
    wide->size = {1, 0.2f};
    auto upright = AddSprite("art/white.svg", {0, -2, 0}, 0, {1, 1, 1, 1});
    upright->size = {2, 0.2f};
    // Turned by 90 degrees, the 2 by 0.2 bar covers y from -3 to -1 and x from -0.1 to 0.1.
    // Unturned it would cover (0.6, -2) and miss (0, -2.8), so the two checks tell the cases
    // apart.
    upright->localRotation = 90;
    Draw();
    EXPECT_TRUE(Near(WorldPixel({1.3f, 2}), {255, 255, 255, 255})) << "parent scale stretches the child";
    EXPECT_TRUE(Near(WorldPixel({1.7f, 2}), {0, 0, 0, 255}));
    EXPECT_TRUE(Near(WorldPixel({0, -2.8f}), {255, 255, 255, 255})) << "the bar is turned upright";
    EXPECT_TRUE(Near(WorldPixel({0.6f, -2}), {0, 0, 0, 255}));
}

TEST_F(OffscreenTest, InactiveAndInvisibleSpritesAreNotDrawn) {
    camera.backgroundColor = {0, 0, 0, 1};
    // Two separate ways to hide a sprite: its own visible flag, and an inactive parent whose child
    // is itself left active and visible.
    auto hidden = AddSprite("art/white.svg", {-1, 0, 0}, 0, {1, 1, 1, 1});
    hidden->visible = false;
    auto parent = Node::Create<Node>(&SceneManager::Get().Root(), "Off");
    parent->SetActive(false);
    AddSprite("art/white.svg", {1, 0, 0}, 0, {1, 1, 1, 1}, parent.get());
    Draw();
    EXPECT_TRUE(Near(WorldPixel({-1, 0}), {0, 0, 0, 255}));
    EXPECT_TRUE(Near(WorldPixel({1, 0}), {0, 0, 0, 255}));
}

// The renderer keeps its list of sprites between frames: what changes after a frame must show
// in the next one.
TEST_F(OffscreenTest, ChangesBetweenFramesShowInTheNextFrame) {
    camera.backgroundColor = {0, 0, 0, 1};
    auto red = AddSprite("art/white.svg", {0, 0, 0}, 1, {1, 0, 0, 1});
    auto blue = AddSprite("art/white.svg", {0.5f, 0, 0}, 0, {0, 0, 1, 1});
    Draw();
    EXPECT_TRUE(Near(WorldPixel({0.25f, 0}), {255, 0, 0, 255})) << Show(WorldPixel({0.25f, 0}));
    struct Step {
        const char* what;
        std::function<void()> change;
        Vec2 at;
        Rgba expected;
    };
    // Lives outside the step that fills it, because later steps move and destroy the same sprite.
    std::shared_ptr<Sprite> added;
    // The steps build on each other and must stay in this order. For example, switching red off
    // uncovers the background only because red was drawn there and blue does not reach x = -0.25.
    const Step steps[] = {
        {"a raised layer", [&] { blue->sortingOrder = 2; }, {0.25f, 0}, {0, 0, 255, 255}},
        {"a sprite hidden", [&] { blue->visible = false; }, {0.25f, 0}, {255, 0, 0, 255}},
        {"a sprite added",
         [&] {
             added = AddSprite("art/white.svg", {-2, 0, 0}, 0, {0, 1, 0, 1});
         },
         {-2, 0},
         {0, 255, 0, 255}},
        {"a parent turned off", [&] { red->SetActive(false); }, {-0.25f, 0}, {0, 0, 0, 255}},
        {"a sprite moved",
         [&] {
             added->localPosition = {2, 0, 0};
         },
         {2, 0},
         {0, 255, 0, 255}},
        {"a sprite destroyed", [&] { added->Destroy(); }, {2, 0}, {0, 0, 0, 255}},
    };
    for (const auto& step : steps) {
        step.change();
        Draw();
        EXPECT_TRUE(Near(WorldPixel(step.at), step.expected))
            << step.what << ": " << Show(WorldPixel(step.at));
    }
}

TEST_F(OffscreenTest, SvgIsRasterisedWithItsTransparency) {
    camera.backgroundColor = {0, 0, 0, 1};
    auto s = AddSprite("art/dot.svg", {}, 0, {1, 1, 1, 1});
    s->size = {2, 2};
    Draw();
    EXPECT_TRUE(Near(WorldPixel({0, 0}), {0, 255, 0, 255})) << Show(WorldPixel({0, 0}));
    // The circle covers half the picture's width; its corners stay transparent.
    EXPECT_TRUE(Near(WorldPixel({0.9f, 0.9f}), {0, 0, 0, 255})) << Show(WorldPixel({0.9f, 0.9f}));
    // The second draw must find the picture already rasterised; the count would be 2 if it were
    // made again as a new entry.
    Draw();
    EXPECT_EQ(renderer.CachedTextureCount(), 1u) << "one rasterisation per picture and size";
}

TEST_F(OffscreenTest, HalfTransparentSvgBlendsByItsOwnAlpha) {
    camera.backgroundColor = {0, 0, 0, 1};
    AddSprite("art/half.svg", {}, 0, {1, 1, 1, 1});
    AddSprite("art/half.svg", {2, 0, 0}, 0, {1, 0, 0, 1});
    Draw();
    EXPECT_TRUE(Near(WorldPixel({0, 0}), {128, 128, 128, 255}, 4)) << Show(WorldPixel({0, 0}));
    EXPECT_TRUE(Near(WorldPixel({2, 0}), {128, 0, 0, 255}, 4)) << "tinted: " << Show(WorldPixel({2, 0}));
}

TEST_F(OffscreenTest, ScaledSpriteRasterisesAgainAtItsNewSize) {
    auto s = AddSprite("art/dot.svg", {}, 0, {1, 1, 1, 1});
    Draw();
    s->localScale = {4, 4, 1};
    Draw();
    // The old size still counts next to the new one, so growing the sprite fourfold leaves two
    // textures.
    EXPECT_EQ(renderer.CachedTextureCount(), 2u);
    // A growth of a quarter of a percent must not make a third texture, otherwise a smoothly
    // scaling sprite would add one in nearly every frame.
    s->localScale = {4.01f, 4.01f, 1}; // within the same size step
    Draw();
    EXPECT_EQ(renderer.CachedTextureCount(), 2u);
}

TEST_F(OffscreenTest, MissingImageDrawsMagentaAndLogsOnce) {
    int errors = 0;
    // The sink counts only errors that name the missing svg; the missing png is checked by its
    // colour alone. It holds a reference to a local variable, so the old sink has to be back in
    // place before the test ends.
    auto old = Log::SetSink([&](bool isError, std::string_view line) {
        if (isError && line.find("art/none.svg") != std::string_view::npos) ++errors;
    });
    AddSprite("art/none.svg", {}, 0, {1, 1, 1, 1});
    AddSprite("art/none.png", {2, 0, 0}, 0, {1, 1, 1, 1});
    // Three frames try to draw the missing picture, yet only one error may be logged.
    for (int i = 0; i < 3; ++i)
        Draw();
    Log::SetSink(old);
    EXPECT_TRUE(Near(WorldPixel({0, 0}), {255, 0, 255, 255})) << Show(WorldPixel({0, 0}));
    EXPECT_TRUE(Near(WorldPixel({2, 0}), {255, 0, 255, 255}));
    EXPECT_EQ(errors, 1);
}

TEST_F(OffscreenTest, SavedScreenshotLoadsBackAsPngPicture) {
    camera.backgroundColor = {0.2f, 0.6f, 0.8f, 1};
    Draw();
    // The file goes under the temporary asset root so that a sprite can load it by its relative
    // name.
    ASSERT_TRUE(renderer.SavePng(root / "assets/art/shot.png"));
    SceneManager::Get().Clear();
    // The background turns black so that the old colour at the centre can come only from the
    // loaded picture. Its channels are 0.2, 0.6 and 0.8 times 255, which is 51, 153 and 204.
    camera.backgroundColor = {0, 0, 0, 1};
    auto s = AddSprite("art/shot.png", {}, 0, {1, 1, 1, 1});
    s->size = {2, 2};
    Draw();
    EXPECT_TRUE(Near(WorldPixel({0, 0}), {51, 153, 204, 255})) << Show(WorldPixel({0, 0}));
    EXPECT_TRUE(Near(WorldPixel({2, 2}), {0, 0, 0, 255}));
}

TEST_F(OffscreenTest, CyrillicTextRendersVisiblePixels) {
    camera.backgroundColor = {0, 0, 0, 1};
    auto canvas = Node::Create<Canvas>(&SceneManager::Get().Root());
    auto label = Node::Create<Label>(canvas.get(), "L", Rect{20, 400, 500, 80}, "Привет, мир");
    label->fontSize = 40;
    const Vec2 size = renderer.MeasureText(label->text, label->Style(), 0);
    EXPECT_GT(size.x, 150);
    EXPECT_GT(size.y, 30);
    Draw();
    int lit = 0;
    // Scans exactly the label's rectangle. The surface has the size of the logical screen, so
    // canvas units and pixels are the same here.
    for (int y = 400; y < 480; ++y)
        for (int x = 20; x < 520; ++x)
            if (renderer.PixelAt(x, y).r > 128) ++lit;
    EXPECT_GT(lit, 300);
    // Wrapping in a narrow box makes the text taller.
    TextStyle wrapped = label->Style();
    // The unwrapped text was measured as wider than 150, so it cannot fit into 120 on one line and
    // has to grow by more than half in height.
    wrapped.wrap = true;
    EXPECT_GT(renderer.MeasureText(label->text, wrapped, 120).y, size.y * 1.5f);
}

TEST_F(OffscreenTest, LetterboxedSurfaceKeepsBlackBars) {
    OffscreenRenderer wide(1080, 960); // twice as wide as the portrait screen fits
    // The camera must know the real surface size, or its viewport would not match. The 540 wide
    // screen lands in the middle, from x = 270 to 810, so 100 and 1000 fall in the bars, which
    // stay black although the background is white.
    camera.SetWindowSize(wide.OutputSize());
    camera.backgroundColor = {1, 1, 1, 1};
    wide.DrawFrame(camera);
    EXPECT_TRUE(Near(wide.PixelAt(100, 480), {0, 0, 0, 255}));
    EXPECT_TRUE(Near(wide.PixelAt(540, 480), {255, 255, 255, 255}));
    EXPECT_TRUE(Near(wide.PixelAt(1000, 480), {0, 0, 0, 255}));
}

TEST_F(OffscreenTest, ScrollListClipsItsItems) {
    camera.backgroundColor = {0, 0, 0, 1};
    auto canvas = Node::Create<Canvas>(&SceneManager::Get().Root());
    auto list = Node::Create<ScrollList>(canvas.get(), "List", Rect{100, 100, 200, 200});
    for (int i = 0; i < 5; ++i)
        Node::Create<Panel>(&list->Content(), "Item", Rect{0, 0, 0, 100}, Color{1, 0, 0, 1});
    // The items are created with no width of their own; the layout has to stretch them across the
    // list before x = 200 can show red.
    list->Arrange();
    // Five items of 100 are taller than the list, which covers y from 100 to 300. Scrolled by 50,
    // they would reach y = 90 and y = 320 if nothing clipped them.
    list->SetScroll(50);
    Draw();
    EXPECT_TRUE(Near(renderer.PixelAt(200, 110), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(renderer.PixelAt(200, 290), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(renderer.PixelAt(200, 90), {0, 0, 0, 255})) << "scrolled-out item above the list";
    EXPECT_TRUE(Near(renderer.PixelAt(200, 320), {0, 0, 0, 255})) << "items below the list";
}

TEST_F(OffscreenTest, HigherCanvasDrawsOverLowerOneAndOverTheWorld) {
    AddSprite("art/white.svg", {}, 1000, {0, 1, 0, 1});
    // The popup is created before the lower canvas, so only its order of 10 can put it on top. The
    // sprite's order of 1000 does not lift it over either canvas.
    auto popup = Node::Create<Canvas>(&SceneManager::Get().Root(), "Popup", 10);
    auto hud = Node::Create<Canvas>(&SceneManager::Get().Root(), "Hud", 0);
    Node::Create<Panel>(popup.get(), "P", Rect{250, 460, 40, 40}, Color{0, 0, 1, 1});
    Node::Create<Panel>(hud.get(), "H", Rect{200, 400, 140, 160}, Color{1, 0, 0, 1});
    Draw();
    EXPECT_TRUE(Near(renderer.PixelAt(270, 480), {0, 0, 255, 255}));
    // This pixel lies beside the popup's panel, which starts at x = 250, but inside both the lower
    // panel and the sprite, so red shows that a canvas covers the world.
    EXPECT_TRUE(Near(renderer.PixelAt(230, 480), {255, 0, 0, 255}));
}

// The first pixel where two pictures of the same size differ, as text; empty when none does.
std::string FirstDifference(const OffscreenRenderer& a, const OffscreenRenderer& b) {
    // Both pictures must have the same size, since only the first one's size bounds the loops. The
    // colours are compared exactly, without the tolerance of Near.
    const Vec2 size = a.OutputSize();
    for (int y = 0; y < static_cast<int>(size.y); ++y)
        for (int x = 0; x < static_cast<int>(size.x); ++x)
            if (a.PixelAt(x, y) != b.PixelAt(x, y))
                return "at " + std::to_string(x) + "," + std::to_string(y) + ": " + Show(a.PixelAt(x, y)) +
                       " instead of " + Show(b.PixelAt(x, y));
    return {};
}

// A board scene: a large stretched picture and a smaller one cut by the screen's edge behind
// pieces, a turned picture, a header with text, a list that clips its rows, and a window that
// opens over it all.
struct OutputCase {
    Vec2 size;
    bool withAlpha = true; // a window's output has none
};

// Holds one board that two renderers draw with the same camera. The one that draws every frame
// whole is the reference, so no expected colours need to be written down for the scene.
class PartialRedrawTest : public OffscreenTest, public ::testing::WithParamInterface<OutputCase> {
  protected:
    void SetUp() override {
        OffscreenTest::SetUp();
        backdrop = AddSprite("art/white.svg", {0, 0, 0}, -10, {0.9f, 0.8f, 0.7f, 1});
        backdrop->size = {5, 9};
        // The screen shows x up to 2.8125 (half of 10 * 540 / 960), while this picture reaches 2.6
        // + 0.75 = 3.35, so the right edge cuts it.
        half = AddSprite("art/half.svg", {2.6f, -4, 0}, -5, {0.2f, 0.4f, 1, 1});
        half->size = {1.5f, 1.5f};
        for (int i = 0; i < 6; ++i) {
            auto piece =
                AddSprite("art/dot.svg", {-1.5f + 0.62f * static_cast<float>(i), -1, 0}, 0, {1, 1, 1, 1});
            piece->size = {0.6f, 0.6f};
            pieces.push_back(piece);
        }
        turned = AddSprite("art/half.svg", {1, 2, 0}, 1, {1, 0.5f, 0.5f, 1});
        turned->localRotation = 30;
        auto hud = Node::Create<Canvas>(&SceneManager::Get().Root(), "Hud", 0);
        header =
            Node::Create<Panel>(hud.get(), "Header", Rect{10, 10, 520, 90}, Color{0.1f, 0.3f, 0.2f, 0.8f});
        header->cornerRadius = 14;
        label = Node::Create<Label>(header.get(), "Moves", Rect{20, 10, 200, 70}, "Moves: 12");
        list = Node::Create<ScrollList>(hud.get(), "List", Rect{300, 700, 200, 200});
        for (int i = 0; i < 5; ++i)
            Node::Create<Image>(&list->Content(), "Row", Rect{0, 0, 0, 90}, "art/dot.svg");
        list->Arrange();
        popup = Node::Create<Canvas>(&SceneManager::Get().Root(), "Popup", 10);
        Node::Create<Panel>(popup.get(), "Window", Rect{60, 300, 420, 300}, Color{1, 1, 1, 0.9f})
            ->cornerRadius = 20;
        title = Node::Create<Label>(popup.get(), "Title", Rect{60, 320, 420, 60}, "Well done");
        // The window is built now but stays switched off, so that a test can open it as a change
        // between two frames.
        popup->SetActive(false);
        const auto [size, withAlpha] = GetParam();
        kept.emplace(static_cast<int>(size.x), static_cast<int>(size.y), withAlpha);
        whole.emplace(static_cast<int>(size.x), static_cast<int>(size.y), withAlpha);
        // Turns off the reuse of the previous picture, which makes this renderer the reference for
        // the other one.
        whole->SetKeepsPicture(false);
        camera.SetWindowSize(kept->OutputSize());
    }

    std::shared_ptr<Sprite> backdrop;
    std::shared_ptr<Sprite> half;
    std::vector<std::shared_ptr<Sprite>> pieces;
    std::shared_ptr<Sprite> turned;
    std::shared_ptr<Panel> header;
    std::shared_ptr<Label> label;
    std::shared_ptr<ScrollList> list;
    std::shared_ptr<Canvas> popup;
    std::shared_ptr<Label> title;
    std::optional<OffscreenRenderer> kept;  // draws only what changed
    std::optional<OffscreenRenderer> whole; // draws every frame whole
};

// Applies one change at a time to the shared board, draws it with both renderers and demands
// identical pictures. The changes add up, so an error left behind by one partial redraw can still
// show in a later step.
TEST_P(PartialRedrawTest, APartlyDrawnFrameIsPixelForPixelTheWholeFrame) {
    std::vector<std::pair<std::string, std::function<void()>>> steps = {
        {"the first frame", [] {}},
        {"nothing changes", [] {}},
        {"a piece moves a little", [this] { pieces[2]->localPosition.x += 0.05f; }},
        {"a piece moves to another tile", [this] { pieces[3]->localPosition.y += 1.3f; }},
        {"a piece moves over the big picture's edge", [this] { pieces[3]->localPosition.x = -2.45f; }},
        {"it moves along the edge", [this] { pieces[3]->localPosition.y -= 0.4f; }},
        {"a half transparent picture comes over a piece",
         [this] {
             half->localPosition = pieces[5]->localPosition;
             half->sortingOrder = 5;
         }},
        {"the piece moves a little under it", [this] { pieces[5]->localPosition.x += 0.05f; }},
        {"two pieces far apart move",
         [this] {
             pieces[0]->localPosition.y -= 3;
             pieces[5]->localPosition.y += 2.5f;
         }},
        {"a window opens over the board", [this] { popup->SetActive(true); }},
        {"a piece moves under the window", [this] { pieces[1]->localPosition.x += 0.3f; }},
        {"the window closes", [this] { popup->SetActive(false); }},
        {"a text changes", [this] { label->text = "Moves: 9"; }},
        {"the list scrolls", [this] { list->SetScroll(37); }},
        {"the list's clip moves",
         [this] {
             list->SetRect({280, 650, 220, 180});
         }},
        {"a turned picture turns", [this] { turned->localRotation = 75; }},
        {"a piece is removed", [this] { pieces[4]->Destroy(); }},
        {"a piece fades", [this] { pieces[2]->color.a = 0.5f; }},
        {"the big picture changes its tint",
         [this] {
             backdrop->color = {0.7f, 0.8f, 0.9f, 1};
         }},
        {"nothing changes after all that", [] {}},
        {"a window opens again", [this] { popup->SetActive(true); }},
    };
    // Only the window's title moves for a while, so what lies under it settles; then the layers
    // under it change, at the bottom and just under the title.
    const auto slide = [this](float by) {
        // Moves the title sideways relative to where it is now, so the frames that use it depend
        // on one another.
        Rect r = title->GetRect();
        r.x += by;
        title->SetRect(r);
    };
    for (int i = 0; i < 12; ++i)
        steps.emplace_back("the title slides, frame " + std::to_string(i + 1), [slide] { slide(3); });
    // The title moves in this frame too, so the change below it arrives while the settled layers
    // are in use and must not be missed.
    steps.emplace_back("a piece moves under the sliding title", [this, slide] {
        slide(-3);
        pieces[1]->localPosition.y += 0.2f;
    });
    // Layers that changed soon after they settled wait twice as long to settle again.
    for (int i = 0; i < 20; ++i)
        steps.emplace_back("the title slides back, frame " + std::to_string(i + 1), [slide] { slide(-2); });
    steps.emplace_back("the big picture changes under it", [this] { backdrop->color = {1, 1, 1, 1}; });
    steps.emplace_back("the title slides on", [slide] { slide(4); });
    for (const auto& [what, change] : steps) {
        change();
        kept->DrawFrame(camera);
        whole->DrawFrame(camera);
        EXPECT_EQ(FirstDifference(*kept, *whole), "") << what;
    }
    // Equal pixels alone would also pass if no layer ever settled; the count makes sure that path
    // was really taken.
    EXPECT_GE(kept->SettledLayersDrawn(), 2) << "the layers under the sliding title settled, twice";
}

// Repeats rounds of nine frames in which only the title moves and a tenth in which the board
// changes too. The first round is long enough for the layers to settle, but after that break the
// wait must be longer than such a round, so the count stays at 1.
TEST_P(PartialRedrawTest, LayersThatChangeSoonAfterTheySettledWaitLongerToSettleAgain) {
    popup->SetActive(true);
    for (int round = 0; round < 6; ++round) {
        for (int frame = 0; frame < 10; ++frame) {
            Rect r = title->GetRect();
            // Steps right on even frames and left on odd ones, so the title is back where it began
            // after every round.
            r.x += frame % 2 == 0 ? 3.0f : -3.0f;
            title->SetRect(r);
            // Every tenth frame the board under the window changes too.
            if (frame == 9) pieces[1]->localPosition.y += 0.1f;
            kept->DrawFrame(camera);
            whole->DrawFrame(camera);
            ASSERT_EQ(FirstDifference(*kept, *whole), "") << "round " << round << ", frame " << frame;
        }
    }
    EXPECT_EQ(kept->SettledLayersDrawn(), 1) << "settled once, then waited for longer runs than these";
}

// Checks that the settled part can grow. At first it has to stop below a low dot that keeps
// moving; when only the top dot moves for long enough, it settles again higher up, and must still
// notice when the low dot moves once more.
TEST_P(PartialRedrawTest, SettledLayersRiseWhenTheChangesKeepWellAboveThem) {
    std::vector<std::shared_ptr<Sprite>> dots;
    // The orders run from 20 to 59, above all the sprites of the board, and the dots overlap
    // because they are only 0.1 apart.
    for (int i = 0; i < 40; ++i)
        dots.push_back(
            AddSprite("art/dot.svg", {-2 + 0.1f * static_cast<float>(i), 3, 0}, 20 + i, {1, 1, 1, 1}));
    // A failed ASSERT leaves only this lambda, not the test, so the loops that call it go on to
    // their next frame.
    const auto frame = [this](const std::string& what) {
        kept->DrawFrame(camera);
        whole->DrawFrame(camera);
        ASSERT_EQ(FirstDifference(*kept, *whole), "") << what;
    };
    frame("the dots appear");
    for (int i = 0; i < 10; ++i) {
        // Even frames move dot 10, odd frames dot 39, so whatever settles has to lie below dot 10.
        dots[i % 2 == 0 ? 10 : 39]->localPosition.y += 0.05f;
        frame("a low dot and the top one move, frame " + std::to_string(i + 1));
    }
    ASSERT_EQ(kept->SettledLayersDrawn(), 1);
    // Only after a long run: changes that come back now and then below would break them again.
    for (int i = 0; i < 260; ++i) {
        dots[39]->localPosition.y += i % 2 == 0 ? -0.05f : 0.05f;
        frame("the top dot moves alone, frame " + std::to_string(i + 1));
    }
    EXPECT_EQ(kept->SettledLayersDrawn(), 2) << "settled again, up to the top dot";
    // Dot 10 now belongs to the settled layers, so this change must break them up instead of
    // leaving the old dot in the picture.
    dots[10]->localPosition.y += 0.05f;
    frame("the low dot moves again");
}

// The 600 by 900 output scales the screen by 0.9375 to 506.25 pixels wide, which leaves bars of
// 46.875 on both sides. Partial redraws are thus also tested where edges fall between pixels. Both
// sizes run with and without alpha.
INSTANTIATE_TEST_SUITE_P(Outputs, PartialRedrawTest,
                         ::testing::Values(OutputCase{{540, 960}}, OutputCase{{600, 900}},
                                           OutputCase{{540, 960}, false}, OutputCase{{600, 900}, false}),
                         [](const auto& info) {
                             return std::to_string(static_cast<int>(info.param.size.x)) + "x" +
                                    std::to_string(static_cast<int>(info.param.size.y)) +
                                    (info.param.withAlpha ? "" : "WithoutAlpha");
                         });

// Counts presented frames: the second identical draw adds none, a moved piece adds one, and
// RedrawWhole adds one although the scene is unchanged.
TEST_F(OffscreenTest, AFrameWithNoChangePresentsNothing) {
    auto piece = AddSprite("art/dot.svg", {}, 0, {1, 1, 1, 1});
    Draw();
    Draw();
    EXPECT_EQ(renderer.FramesPresented(), 1);
    piece->localPosition.x += 0.5f;
    Draw();
    EXPECT_EQ(renderer.FramesPresented(), 2);
    renderer.RedrawWhole();
    Draw();
    EXPECT_EQ(renderer.FramesPresented(), 3) << "a frame asked to be drawn whole is presented";
}
} // namespace
