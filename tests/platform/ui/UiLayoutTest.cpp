/*
 * Checks where UI elements land on a canvas, the order in which they are drawn, and how a partly
 * filled picture is cut into triangles. The layout tests build a small node tree under the scene
 * root, run Arrange or draw a whole frame, and compare the resulting rectangles. The drawing test
 * reads back the operations that NullRenderer recorded. UiTest clears the shared SceneManager
 * before and after each of its tests, so nodes of one test can't turn up in the next. The fill
 * test needs no scene: it asks FillGeometry for triangles in the unit square and probes them with
 * points.
 */
#include "platform/SceneManager.h"
#include "platform/render/Camera.h"
#include "platform/render/NullRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/ListLayout.h"
#include "platform/ui/Panel.h"

#include <gtest/gtest.h>

namespace {
class UiTest : public ::testing::Test {
  protected:
    void SetUp() override { SceneManager::Get().Clear(); }
    void TearDown() override { SceneManager::Get().Clear(); }
    // The canvas has to hang under the scene root, because DrawFrame is handed only a camera and
    // no canvas.
    std::shared_ptr<Canvas> MakeCanvas(int order = 0) {
        return Node::Create<Canvas>(&SceneManager::Get().Root(), "Canvas", order);
    }
};

// Each component may differ by 1e-3, since scaled and centred positions are computed in floats.
// The text tells which rectangle failed when a test compares several.
void ExpectRect(const Rect& actual, const Rect& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3) << what;
    EXPECT_NEAR(actual.w, expected.w, 1e-3) << what;
    EXPECT_NEAR(actual.h, expected.h, 1e-3) << what;
}

TEST_F(UiTest, VerticalLayoutStacksActiveChildrenInsideItsPadding) {
    auto canvas = MakeCanvas();
    // The height starts at 0, so the height checked at the end can come only from fitContent.
    auto list = Node::Create<ListLayout>(canvas.get(), "List", Rect{10, 20, 200, 0});
    list->spacing = 5;
    list->paddingTop = 8;
    list->paddingBottom = 4;
    list->paddingLeft = 6;
    list->paddingRight = 14;
    list->fitContent = true;
    list->crossAlign = LayoutAlign::Stretch;
    auto a = Node::Create<Panel>(list.get(), "A", Rect{0, 0, 50, 30});
    auto skipped = Node::Create<Panel>(list.get(), "Off", Rect{0, 0, 50, 100});
    skipped->SetActive(false);
    auto b = Node::Create<Panel>(list.get(), "B", Rect{0, 0, 50, 40});
    list->Arrange();
    // Stretch gives both children a width of 200 - 6 - 14 = 180 in place of their own 50. The
    // first starts at the list's corner plus the padding, (10 + 6, 20 + 8) = (16, 28). The second
    // starts at 28 + 30 + 5 = 63, so the inactive child between them adds neither its height of
    // 100 nor a second gap.
    ExpectRect(a->CanvasRect(), {16, 28, 180, 30}, "first child");
    ExpectRect(b->CanvasRect(), {16, 63, 180, 40}, "second child after spacing");
    EXPECT_NEAR(list->size.y, 8 + 30 + 5 + 40 + 4, 1e-3) << "fits its content";
}

TEST_F(UiTest, HorizontalLayoutCentresAcross) {
    auto canvas = MakeCanvas();
    auto row =
        Node::Create<ListLayout>(canvas.get(), "Row", Rect{0, 0, 400, 100}, LayoutDirection::Horizontal);
    row->spacing = 10;
    row->crossAlign = LayoutAlign::Center;
    auto a = Node::Create<Panel>(row.get(), "A", Rect{0, 0, 60, 20});
    auto b = Node::Create<Panel>(row.get(), "B", Rect{0, 0, 80, 60});
    row->Arrange();
    // Across the row's height of 100 the children sit at (100 - 20) / 2 = 40 and (100 - 60) / 2 =
    // 20. Along the row b starts at 60 + 10 = 70. The content length is 60 + 10 + 80 = 150 and
    // doesn't depend on the row's own width of 400.
    ExpectRect(a->GetRect(), {0, 40, 60, 20}, "a");
    ExpectRect(b->GetRect(), {70, 20, 80, 60}, "b");
    EXPECT_NEAR(row->ContentLength(), 150, 1e-3);
}

TEST_F(UiTest, ScaledParentScalesChildrenAboutItsPivotAndAlphaMultiplies) {
    auto canvas = MakeCanvas();
    auto window = Node::Create<Panel>(canvas.get(), "Window", Rect{100, 200, 200, 100});
    window->localScale = {0.5f, 0.5f, 1};
    window->alpha = 0.5f;
    auto child = Node::Create<Panel>(window.get(), "Child", Rect{20, 10, 40, 20});
    child->alpha = 0.5f;
    // Scaled about its centre (200, 250): the window shrinks to 100 x 50 around it.
    ExpectRect(window->CanvasRect(), {150, 225, 100, 50}, "window");
    // Unscaled, the child's corner would be at (120, 210), which is (-80, -40) from the window's
    // centre. Halving that offset gives (200 - 40, 250 - 20) = (160, 230), and its size halves
    // too.
    ExpectRect(child->CanvasRect(), {160, 230, 20, 10}, "child");
    EXPECT_NEAR(child->Frame().alpha, 0.25f, 1e-6);
}

TEST_F(UiTest, CanvasesDrawInSortingOrderAndElementsInTreeOrder) {
    // The popup is created first but has the higher order, so drawing by creation order would put
    // blue in front of the list.
    auto popup = MakeCanvas(5);
    auto hud = MakeCanvas(0);
    Node::Create<Panel>(popup.get(), "P", Rect{0, 0, 10, 10}, Color{0, 0, 1, 1});
    auto back = Node::Create<Panel>(hud.get(), "Back", Rect{0, 0, 10, 10}, Color{1, 0, 0, 1});
    Node::Create<Label>(back.get(), "Text", Rect{0, 0, 10, 10}, "hi");
    auto hidden = Node::Create<Panel>(hud.get(), "Hidden", Rect{0, 0, 10, 10}, Color{0, 1, 0, 1});
    hidden->SetActive(false);
    NullRenderer renderer;
    Camera camera;
    renderer.DrawFrame(camera);
    std::vector<std::string> order;
    // Panels are recognized by their colour and labels by their text. Operations in other colours
    // are left out of the comparison.
    for (auto& op : renderer.Ops()) {
        if (op.kind == NullRenderer::Op::Kind::Text)
            order.push_back(op.what);
        else if (op.color == Color{1, 0, 0, 1})
            order.push_back("red");
        else if (op.color == Color{0, 0, 1, 1})
            order.push_back("blue");
        else if (op.color == Color{0, 1, 0, 1})
            order.push_back("green");
    }
    EXPECT_EQ(order, (std::vector<std::string>{"red", "hi", "blue"}));
}

TEST_F(UiTest, ButtonLabelFollowsTheButtonsSize) {
    auto canvas = MakeCanvas();
    auto button = Node::Create<Button>(canvas.get(), "B", Rect{10, 10, 100, 40}, "Go");
    // Only the button is resized. The label has to pick up the new size while the frame is drawn.
    button->size = {200, 60};
    NullRenderer renderer;
    Camera camera;
    renderer.DrawFrame(camera);
    ExpectRect(button->GetLabel().CanvasRect(), {10, 10, 200, 60}, "label");

    // A label placed under an icon stays there through the layout passes.
    button->PlaceLabel({0, 40, 200, 20});
    // The placed rectangle is relative to the button, so its y of 40 becomes 10 + 40 = 50 on the
    // canvas.
    renderer.DrawFrame(camera);
    ExpectRect(button->GetLabel().CanvasRect(), {10, 50, 200, 20}, "placed label");
}

// Whether a point of the unit square is covered by the triangles.
bool Covered(std::span<const TexVertex> tris, Vec2 p) {
    // Twice the signed area of the triangle a, b, c. Its sign tells on which side of the line
    // through a and b the point c lies.
    const auto side = [](Vec2 a, Vec2 b, Vec2 c) {
        return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    };
    // Written as i + 2 < size, the condition also holds for an empty span, where size - 2 would
    // wrap round.
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        const Vec2 a = tris[i].position, b = tris[i + 1].position, c = tris[i + 2].position;
        const float d1 = side(a, b, p), d2 = side(b, c, p), d3 = side(c, a, p);
        // The point is outside only when the signs are mixed, so triangles of either winding work
        // and a point on an edge counts as covered.
        const bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
        if (!(neg && pos)) return true;
    }
    return false;
}

TEST(FillGeometryTest, ShowsThePartOfThePictureTheAmountAsksFor) {
    struct Case {
        const char* name;
        FillMethod method;
        float amount;
        Vec2 point;
        bool covered;
    };
    // Here y grows downwards: a vertical fill of 0.25 covers y from 0.75 to 1, so 0.9 is inside
    // and 0.6 is not. The radial fill starts at the top and runs clockwise, so a quarter covers
    // the top right and three quarters leave out only the top left.
    const Case cases[] = {
        {"horizontal fills from the left", FillMethod::Horizontal, 0.3f, {0.2f, 0.5f}, true},
        {"horizontal leaves the right", FillMethod::Horizontal, 0.3f, {0.4f, 0.5f}, false},
        {"vertical fills from the bottom", FillMethod::Vertical, 0.25f, {0.5f, 0.9f}, true},
        {"vertical leaves the top", FillMethod::Vertical, 0.25f, {0.5f, 0.6f}, false},
        {"radial quarter: top right", FillMethod::Radial, 0.25f, {0.9f, 0.1f}, true},
        {"radial quarter: not bottom right", FillMethod::Radial, 0.25f, {0.9f, 0.9f}, false},
        {"radial quarter: not top left", FillMethod::Radial, 0.25f, {0.1f, 0.1f}, false},
        {"radial three quarters: bottom left", FillMethod::Radial, 0.75f, {0.1f, 0.9f}, true},
        {"radial three quarters: not top left", FillMethod::Radial, 0.75f, {0.1f, 0.1f}, false},
        {"radial full: corners", FillMethod::Radial, 1, {0.02f, 0.02f}, true},
        {"nothing at zero", FillMethod::Horizontal, 0, {0.01f, 0.5f}, false},
        {"amount above one is full", FillMethod::Vertical, 3, {0.5f, 0.02f}, true},
    };
    for (const auto& c : cases) {
        const auto tris = FillGeometry({0, 0, 1, 1}, c.method, c.amount);
        EXPECT_EQ(Covered(tris.Triangles(), c.point), c.covered) << c.name;
        // The target is the unit square, so in an uncut picture uv equals position. A cut edge at
        // x = 0.3 must keep u = 0.3; a u of 1 there would squeeze the whole picture into the
        // filled part.
        for (auto& v : tris) {
            EXPECT_NEAR(v.uv.x, v.position.x, 1e-5) << c.name << ": the picture is cut, not squeezed";
            EXPECT_NEAR(v.uv.y, v.position.y, 1e-5) << c.name;
        }
    }
}
} // namespace
