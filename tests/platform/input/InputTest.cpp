/*
 * Feeds pointer and window events to Input and checks who receives them: a control on a canvas or,
 * failing that, the colliders in the world. Events are queued by Inject, or taken from SDL by
 * PumpSdlEvents, and pointer steps are delivered by ProcessPending, so a test looks at results
 * after that call. World events add capital letters to worldEvents, while Target nodes note their
 * own steps in small ones. An empty worldEvents therefore shows that a control kept the press.
 */
#include "platform/input/Input.h"

#include "platform/SceneManager.h"
#include "platform/Sprite.h"
#include "platform/input/SdlEvents.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Panel.h"
#include "platform/ui/ScrollList.h"
#include "platform/ui/Slider.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {
// A world object with a collider that records the pointer steps it receives.
class Target : public Sprite, public PointerHandler {
  public:
    explicit Target(std::string name = "Target") : Sprite(std::move(name)) {
        collider = BoxCollider{{1, 1}, {}};
    }
    void OnPointerDown(const PointerEventArgs& e) override { steps.push_back({'d', e.worldPosition}); }
    void OnPointerDrag(const PointerEventArgs& e) override { steps.push_back({'m', e.worldPosition}); }
    void OnPointerUp(const PointerEventArgs& e) override { steps.push_back({'u', e.worldPosition}); }
    struct Step {
        char kind;
        Vec2 world;
    };
    std::vector<Step> steps;
};

// Each test gets its own camera and Input, but the node tree is shared through SceneManager, so it
// is emptied before and after; a leftover node could take a press meant for another.
class InputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SceneManager::Get().Clear();
        // A window twice the logical size with bars left and right, so screen, canvas and
        // world positions all differ.
        camera.SetWindowSize({1400, 1920});
        down = input.PointerDownEvent.Subscribe([this](const PointerEventArgs& e) { World('D', e); });
        drag = input.PointerDragEvent.Subscribe([this](const PointerEventArgs& e) { World('M', e); });
        up = input.PointerUpEvent.Subscribe([this](const PointerEventArgs& e) { World('U', e); });
    }
    void TearDown() override { SceneManager::Get().Clear(); }

    // The letters add up over the whole test, while the hits are replaced at each event, so
    // lastHits tells of the latest one only.
    void World(char kind, const PointerEventArgs& e) {
        worldEvents.push_back(kind);
        lastHits = e.hits;
    }
    std::shared_ptr<Target> AddTarget(Vec3 at, int order = 0) {
        auto t = Node::Create<Target>(&SceneManager::Get().Root());
        t->localPosition = at;
        t->sortingOrder = order;
        return t;
    }
    std::shared_ptr<Canvas> MakeCanvas(int order = 0) {
        return Node::Create<Canvas>(&SceneManager::Get().Root(), "Canvas", order);
    }
    // Tests name places in world or canvas units; these two turn them into the window pixels
    // Inject takes. The 540 by 960 canvas is shown at scale 2 beside a bar of (1400 - 2 * 540) / 2
    // = 160, so canvas (270, 480) is pixel (700, 960).
    Vec2 AtWorld(Vec2 w) const { return camera.WorldToScreen({w.x, w.y, 0}); }
    Vec2 AtCanvas(Vec2 c) const { return camera.CanvasToScreen(c); }
    // Processes the whole queue, so anything injected earlier and still waiting is delivered too.
    void Tap(Vec2 screen) {
        input.Inject(InputKind::PointerDown, screen);
        input.Inject(InputKind::PointerUp, screen);
        input.ProcessPending();
    }

    Camera camera;
    // Takes the camera, so it must be declared after it. Members are destroyed in reverse order:
    // the connections go before the Input they came from.
    Input input{camera};
    Connection down, drag, up;
    std::string worldEvents;
    std::vector<std::weak_ptr<Node>> lastHits;
};

TEST_F(InputTest, PressDragAndReleaseReachTheColliderInWorldCoordinates) {
    auto target = AddTarget({1, 1, 0});
    input.Inject(InputKind::PointerDown, AtWorld({1.2f, 0.9f}));
    input.Inject(InputKind::PointerDrag, AtWorld({1.4f, 1.1f}));
    input.Inject(InputKind::PointerDrag, AtWorld({3, 3})); // off the collider: the press stays with it
    input.Inject(InputKind::PointerUp, AtWorld({3, 3}));
    EXPECT_TRUE(target->steps.empty()) << "injected events wait for the frame's input step";
    input.ProcessPending();
    // Stops the test when the count is wrong, since the lines below index steps 0 to 3.
    ASSERT_EQ(target->steps.size(), 4u);
    const std::string kinds{target->steps[0].kind, target->steps[1].kind, target->steps[2].kind,
                            target->steps[3].kind};
    EXPECT_EQ(kinds, "dmmu");
    EXPECT_NEAR(target->steps[0].world.x, 1.2f, 1e-3);
    EXPECT_NEAR(target->steps[0].world.y, 0.9f, 1e-3);
    EXPECT_NEAR(target->steps[1].world.x, 1.4f, 1e-3);
    EXPECT_NEAR(target->steps[3].world.y, 3, 1e-3);
    EXPECT_EQ(worldEvents, "DMMU");
    EXPECT_TRUE(lastHits.empty()) << "nothing under the pointer at the release";
    EXPECT_FALSE(input.IsPressed());
}

TEST_F(InputTest, WorldHitsListEveryColliderFrontmostFirst) {
    auto back = AddTarget({0, 0, 0}, 0);
    auto front = AddTarget({0.3f, 0, 0}, 4);
    auto later = AddTarget({0.2f, 0, 0}, 0);
    // Has the highest order but lies far from the press at x = 0.25: it would head the list if
    // position were ignored.
    AddTarget({3, 0, 0}, 9);
    input.Inject(InputKind::PointerDown, AtWorld({0.25f, 0}));
    input.ProcessPending();
    ASSERT_EQ(lastHits.size(), 3u);
    EXPECT_EQ(lastHits[0].lock(), front);
    EXPECT_EQ(lastHits[1].lock(), later) << "equal order: the one drawn later is in front";
    EXPECT_EQ(lastHits[2].lock(), back);
    // The press is not kept by the frontmost collider: the one at the back gets it as well.
    EXPECT_EQ(back->steps.size(), 1u);
    EXPECT_EQ(front->steps.size(), 1u);
}

// Colliders deep in the tree, under a moved root and a moved, rotated and scaled parent without a
// collider of its own: the pointer finds exactly what each node's own hit test finds.
TEST_F(InputTest, NestedCollidersAreHitWhereTheirOwnTestSaysSo) {
    auto& root = SceneManager::Get().Root();
    // The root belongs to the shared SceneManager, so the test puts its position back itself at
    // the end. The checks in between are EXPECTs, which do not leave the test early.
    const Vec3 rootWas = root.localPosition;
    root.localPosition = {0.5f, -0.25f, 0};
    auto parent = Node::Create<Node>(&root, "Parent");
    parent->localPosition = {2, 1, 0};
    parent->localRotation = 30;
    parent->localScale = {2, 0.5f, 1};
    auto child = Node::Create<Target>(parent.get(), "Child");
    child->localPosition = {0.5f, 1, 0};
    auto grandchild = Node::Create<Target>(child.get(), "Grandchild");
    grandchild->localPosition = {0, 1.5f, 0};
    // A turn of its own under the parent's uneven scale skews this box in the world, so testing it
    // as a plain rotated rectangle would give wrong hits near its edges.
    grandchild->localRotation = -45;
    grandchild->collider = Node::BoxCollider{{0.5f, 2}, {0.25f, 0}};
    const std::vector<std::shared_ptr<Node>> colliders{child, grandchild};
    int hits = 0;
    // Steps of 0.125 are exact in binary, so both ends are reached: 41 by 41 points.
    for (float x = 0; x <= 5; x += 0.125f)
        for (float y = -1; y <= 4; y += 0.125f) {
            std::vector<std::shared_ptr<Node>> expected;
            // Goes backwards because the grandchild is drawn after the child and so comes first
            // among the hits.
            for (auto it = colliders.rbegin(); it != colliders.rend(); ++it)
                if ((*it)->HitTest({x, y})) expected.push_back(*it);
            EXPECT_EQ(input.RaycastWorld({x, y}), expected) << x << ", " << y;
            hits += static_cast<int>(expected.size());
        }
    // Without this the loop would also pass if every point missed, both lists being empty.
    EXPECT_GT(hits, 50) << "the points reach both colliders";
    root.localPosition = rootWas;
}

TEST_F(InputTest, ButtonAboveAColliderTakesTheWholePress) {
    auto target = AddTarget({0, 0, 0});
    auto canvas = MakeCanvas();
    // Centred on canvas (270, 480), the middle of the screen, which is where world (0, 0) and the
    // target lie.
    auto button = Node::Create<Button>(canvas.get(), "B", Rect{220, 430, 100, 100}, "OK");
    int clicks = 0;
    auto c = button->ClickEvent.Subscribe([&] { ++clicks; });
    input.Inject(InputKind::PointerDown, AtWorld({0, 0}));
    input.Inject(InputKind::PointerDrag, AtWorld({0.1f, 0}));
    // The queue is processed before the release is injected, so that the pressed state can be seen
    // midway.
    input.ProcessPending();
    EXPECT_TRUE(button->IsPressed());
    input.Inject(InputKind::PointerUp, AtWorld({0.1f, 0}));
    input.ProcessPending();
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(target->steps.empty());
    EXPECT_EQ(worldEvents, "");
    EXPECT_FALSE(button->IsPressed());
    // Beside the button the world gets the press again.
    Tap(AtWorld({0, 0.7f}));
    EXPECT_EQ(worldEvents, "DU");
}

TEST_F(InputTest, ReleaseAwayFromTheButtonDoesNotClick) {
    auto canvas = MakeCanvas();
    auto button = Node::Create<Button>(canvas.get(), "B", Rect{100, 100, 100, 50});
    int clicks = 0;
    auto c = button->ClickEvent.Subscribe([&] { ++clicks; });
    // The button spans x 100 to 200 and y 100 to 150: (150, 120) and (160, 130) are on it, (300,
    // 300) is not.
    input.Inject(InputKind::PointerDown, AtCanvas({150, 120}));
    input.Inject(InputKind::PointerDrag, AtCanvas({300, 300}));
    input.ProcessPending();
    EXPECT_FALSE(button->IsPressed()) << "the pressed look goes when the pointer leaves";
    input.Inject(InputKind::PointerUp, AtCanvas({300, 300}));
    input.ProcessPending();
    EXPECT_EQ(clicks, 0);
    // Coming back before the release still clicks.
    input.Inject(InputKind::PointerDown, AtCanvas({150, 120}));
    input.Inject(InputKind::PointerDrag, AtCanvas({300, 300}));
    input.Inject(InputKind::PointerDrag, AtCanvas({160, 130}));
    input.Inject(InputKind::PointerUp, AtCanvas({160, 130}));
    input.ProcessPending();
    // The count was still 0 after the first press, so this click belongs to the second: where the
    // release falls decides, not the way there.
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(worldEvents, "");
}

TEST_F(InputTest, NonInteractableButtonLetsNothingHappen) {
    auto target = AddTarget({0, 0, 0});
    auto canvas = MakeCanvas();
    // Fills the whole canvas as the button's parent, so a press that passes over the button lands
    // here.
    auto window = Node::Create<Panel>(canvas.get(), "Window", Rect{0, 0, 540, 960}, Color{0, 0, 0, 0.5f});
    auto button = Node::Create<Button>(window.get(), "B", Rect{220, 430, 100, 100}, "OK");
    button->interactable = false;
    int clicks = 0;
    auto c = button->ClickEvent.Subscribe([&] { ++clicks; });
    Tap(AtWorld({0, 0}));
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(button->IsPressed());
    EXPECT_TRUE(target->steps.empty()) << "the window behind the button still covers the world";
    // RaycastUi takes canvas coordinates, not the window pixels that Inject takes.
    EXPECT_EQ(input.RaycastUi({270, 480}), window.get()) << "hit testing passes over the button";

    // Made untappable between press and release: the release does not click either.
    button->interactable = true;
    input.Inject(InputKind::PointerDown, AtWorld({0, 0}));
    input.ProcessPending();
    // The press has already reached a working button, so interactable has to count at the release
    // too.
    button->interactable = false;
    input.Inject(InputKind::PointerUp, AtWorld({0, 0}));
    input.ProcessPending();
    EXPECT_EQ(clicks, 0);
}

TEST_F(InputTest, TopmostCanvasTakesThePressAndHiddenControlsTakeNone) {
    // Created before the hud, so it is the order of 10 and not the age that puts it in front.
    auto popup = MakeCanvas(10);
    auto hud = MakeCanvas(0);
    auto popupButton = Node::Create<Button>(popup.get(), "Popup", Rect{100, 100, 100, 100});
    auto hudButton = Node::Create<Button>(hud.get(), "Hud", Rect{100, 100, 100, 100});
    std::string clicked;
    auto a = popupButton->ClickEvent.Subscribe([&] { clicked += "popup "; });
    auto b = hudButton->ClickEvent.Subscribe([&] { clicked += "hud "; });
    Tap(AtCanvas({150, 150}));
    // Hides the popup button through its canvas, while the hud button is later hidden itself. Each
    // tap falls one layer deeper: popup, hud, world.
    popup->SetActive(false);
    Tap(AtCanvas({150, 150}));
    hudButton->SetActive(false);
    Tap(AtCanvas({150, 150}));
    EXPECT_EQ(clicked, "popup hud ");
    EXPECT_EQ(worldEvents, "DU") << "with no control left the world gets the press";
}

TEST_F(InputTest, SliderFollowsThePointerWithinItsRange) {
    auto canvas = MakeCanvas();
    auto slider = Node::Create<Slider>(canvas.get(), "S", Rect{100, 500, 200, 30});
    std::vector<float> changes;
    auto c = slider->ChangeEvent.Subscribe([&](float v) { changes.push_back(v); });
    // The value is (x - 100) / 200: x = 150 gives 0.25, 250 gives 0.75, and 400 would give 1.5 but
    // is held at 1. The height of the pointer plays no part.
    input.Inject(InputKind::PointerDown, AtCanvas({150, 515}));
    input.Inject(InputKind::PointerDrag, AtCanvas({250, 600})); // off the slider: still its drag
    input.Inject(InputKind::PointerDrag, AtCanvas({400, 515}));
    input.Inject(InputKind::PointerUp, AtCanvas({400, 515}));
    input.ProcessPending();
    // Four events but three changes: the release, at the same place as the last drag, reports
    // none.
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_NEAR(changes[0], 0.25f, 1e-4);
    EXPECT_NEAR(changes[1], 0.75f, 1e-4);
    EXPECT_FLOAT_EQ(changes[2], 1);
    slider->interactable = false;
    // This is the left end, so a slider that still took the press would drop to 0.
    Tap(AtCanvas({100, 515}));
    EXPECT_FLOAT_EQ(slider->Value(), 1);
    EXPECT_EQ(worldEvents, "DU") << "a slider that cannot be moved is passed over";
}

TEST_F(InputTest, DraggingAScrollListScrollsItInsteadOfClickingItsItem) {
    auto canvas = MakeCanvas();
    auto list = Node::Create<ScrollList>(canvas.get(), "List", Rect{0, 100, 300, 300});
    std::vector<std::shared_ptr<Button>> items;
    int clicks = 0;
    std::vector<Connection> connections;
    for (int i = 0; i < 6; ++i) {
        // All six are given the same rectangle without a width; the list sets them out, 100 of
        // height each.
        items.push_back(Node::Create<Button>(&list->Content(), "Item", Rect{0, 0, 0, 100}));
        connections.push_back(items.back()->ClickEvent.Subscribe([&] { ++clicks; }));
    }
    // The pointer moves up by 350 - 200 = 150 and the list scrolls by just that, the first small
    // step of 10 included.
    input.Inject(InputKind::PointerDown, AtCanvas({150, 350}));
    input.Inject(InputKind::PointerDrag, AtCanvas({150, 340}));
    input.Inject(InputKind::PointerDrag, AtCanvas({150, 200}));
    input.Inject(InputKind::PointerUp, AtCanvas({150, 200}));
    input.ProcessPending();
    EXPECT_EQ(clicks, 0);
    EXPECT_NEAR(list->Scroll(), 150, 1e-3);
    // Scrolling stops at the end of the content: 600 of items in a 300 high list.
    input.Inject(InputKind::PointerDown, AtCanvas({150, 390}));
    // Another 390 - 110 = 280 on top of 150 would make 430; the limit is 600 - 300 = 300.
    input.Inject(InputKind::PointerDrag, AtCanvas({150, 110}));
    input.Inject(InputKind::PointerUp, AtCanvas({150, 110}));
    input.ProcessPending();
    EXPECT_NEAR(list->Scroll(), 300, 1e-3);
    // A tap picks the item now under the pointer: the last one.
    int lastClicks = 0;
    // At scroll 300, y = 350 is 350 - 100 + 300 = 550 into the content, within the last item's 500
    // to 600.
    auto c = items.back()->ClickEvent.Subscribe([&] { ++lastClicks; });
    Tap(AtCanvas({150, 350}));
    EXPECT_EQ(lastClicks, 1);
    // Items scrolled out of the list's rectangle cannot be hit through the clip.
    EXPECT_EQ(input.RaycastUi({150, 90}), nullptr);
}

TEST_F(InputTest, NodeDestroyedDuringAPressIsLeftOut) {
    auto target = AddTarget({0, 0, 0});
    // Lies in the same place, so both get the press, and this one shows that the rest of it still
    // arrives.
    auto other = AddTarget({0, 0, 0});
    input.Inject(InputKind::PointerDown, AtWorld({0, 0}));
    input.ProcessPending();
    // The test's own pointer keeps the object in memory, so its steps can still be read below.
    target->Destroy();
    input.Inject(InputKind::PointerDrag, AtWorld({0.1f, 0}));
    input.Inject(InputKind::PointerUp, AtWorld({0.1f, 0}));
    input.ProcessPending();
    EXPECT_EQ(target->steps.size(), 1u);
    EXPECT_EQ(other->steps.size(), 3u);
    EXPECT_EQ(lastHits.size(), 1u);
}

TEST_F(InputTest, WindowEventsBecomeTheSameInputEvents) {
    // SDL's event queue must be running before anything is pushed; no window is opened.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    int backs = 0, quits = 0;
    std::vector<bool> pauses;
    auto b = input.BackEvent.Subscribe([&] { ++backs; });
    auto q = input.QuitEvent.Subscribe([&] { ++quits; });
    auto p = input.PauseEvent.Subscribe([&](bool paused) { pauses.push_back(paused); });
    auto target = AddTarget({0, 0, 0});

    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    SDL_PushEvent(&e);
    // SDL_Event is a union: without clearing, bytes of the key event would be read as button
    // fields.
    e = {};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 270; // SDL reports the mouse in logical pixels: the centre of the screen
    e.button.y = 480;
    SDL_PushEvent(&e);
    // Button and place are kept from the press, so only the type changes.
    e.type = SDL_MOUSEBUTTONUP;
    SDL_PushEvent(&e);
    e = {};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_MINIMIZED;
    SDL_PushEvent(&e);
    e.window.event = SDL_WINDOWEVENT_RESTORED;
    SDL_PushEvent(&e);
    e = {};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);

    // Moves the SDL queue into the Input, so it has to come before ProcessPending, which delivers
    // the pointer steps.
    PumpSdlEvents(input, camera);
    input.ProcessPending();
    SDL_QuitSubSystem(SDL_INIT_EVENTS);

    EXPECT_EQ(backs, 1);
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
    ASSERT_EQ(target->steps.size(), 2u);
    // Taken as window pixels, (270, 480) would lie well away from the centre at (700, 960), so a
    // zero here shows that the logical position was converted.
    EXPECT_NEAR(target->steps[0].world.x, 0, 1e-3);
    EXPECT_NEAR(target->steps[0].world.y, 0, 1e-3);
}
} // namespace
