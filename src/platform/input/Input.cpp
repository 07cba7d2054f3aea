/*
 * Queues input events and hands them out in order, turning pointer events into calls on a UI
 * element or on world nodes. Down decides who owns the press: a UI hit claims it outright,
 * otherwise the world handlers under the pointer are remembered. Drag and Up go to those owners
 * wherever the pointer is by then, except that a drag may pass to an enclosing scroll list. The
 * press flags, press positions and weak targets carry this state between calls, so a Drag or Up
 * without a Down does nothing.
 */
#include "platform/input/Input.h"

#include "platform/SceneManager.h"
#include "platform/Sprite.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ScrollList.h"
#include "platform/ui/Slider.h"

#include <algorithm>

namespace {
// A control inside a button that cannot be pressed takes nothing either, nor anything inside an
// element that takes no input for now.
bool Inert(const UiElement& e) {
    // Walks from the element itself up to its canvas; one blocking ancestor is enough.
    for (const Node* n = &e; n && !n->Is(NodeKind::Canvas); n = n->Parent()) {
        if (!n->Is(NodeKind::UiElement)) continue;
        const auto& u = static_cast<const UiElement&>(*n);
        if (auto* b = dynamic_cast<const Button*>(n); b && !b->interactable) return true;
        // Only ancestors are asked here, so an element that takes no input itself is not made
        // inert by this test.
        if (n != &e && !u.TakesInput()) return true;
    }
    return false;
}

// The search starts at the hit element itself and stops at the canvas, so a label inside a button
// leads to the button.
UiElement* PointerHandlerOf(UiElement* hit) {
    for (Node* n = hit; n && !n->Is(NodeKind::Canvas); n = n->Parent())
        if (n->Is(NodeKind::UiElement) && static_cast<UiElement*>(n)->HandlesPointer())
            return static_cast<UiElement*>(n);
    return nullptr;
}

struct WorldHit {
    std::shared_ptr<Node> node;
    int order = 0;
};

// `point` is the pointer in the space of `node`; each child's is worked out from it on the way down.
void CollectColliders(Node& node, Vec3 point, std::vector<WorldHit>& out) {
    for (auto& child : node.Children()) {
        // Skipping a child skips its whole subtree. Canvases are left out because RaycastUi covers
        // them.
        if (child->IsDestroyed() || !child->ActiveSelf() || child->Is(NodeKind::Canvas)) continue;
        if (!child->collider && child->Children().empty()) continue; // most pictures: nothing to hit
        const Vec3 local = child->FromParentSpace(point);
        if (child->HitTestLocal(local)) {
            const int order =
                child->Is(NodeKind::Sprite) ? static_cast<const Sprite&>(*child).sortingOrder : 0;
            // Parents are added before their children and siblings in list order; RaycastWorld
            // relies on this to break ties.
            out.push_back({child, order});
        }
        CollectColliders(*child, local, out);
    }
}

void CollectColliders(Node& root, Vec2 world, std::vector<WorldHit>& out) {
    // The recursion checks only children, so the root's own active state is tested here; the
    // root's own collider is not hit-tested.
    if (root.ActiveSelf()) CollectColliders(root, root.InverseTransformPoint({world.x, world.y, 0}), out);
}

std::vector<std::weak_ptr<Node>> Weak(const std::vector<std::shared_ptr<Node>>& nodes) {
    return {nodes.begin(), nodes.end()};
}
} // namespace

namespace {
constexpr std::pair<Key, std::string_view> KeyNames[] = {
    {Key::Left, "Left"},     {Key::Right, "Right"}, {Key::Up, "Up"},           {Key::Down, "Down"},
    {Key::Select, "Select"}, {Key::Tab, "Tab"},     {Key::BackTab, "BackTab"}, {Key::Fullscreen, "F11"},
    {Key::Number1, "1"},     {Key::Number2, "2"},   {Key::Number3, "3"},       {Key::Number4, "4"},
    {Key::Number5, "5"},     {Key::Number6, "6"},   {Key::Number7, "7"},       {Key::Number8, "8"},
    {Key::Number9, "9"},
};
} // namespace

std::string_view KeyName(Key key) {
    for (const auto& [k, name] : KeyNames)
        if (k == key) return name;
    return {};
}

int KeyNumber(Key key) {
    // Relies on the number keys being consecutive in the enum: Number3 gives 3, while Fullscreen,
    // just before Number1, gives 0 and earlier keys go negative and also return 0.
    const int n = static_cast<int>(key) - static_cast<int>(Key::Number1) + 1;
    return n >= 1 && n <= 9 ? n : 0;
}

std::optional<Key> KeyByName(std::string_view name) {
    // The match is exact, including case: "left" finds nothing.
    for (const auto& [k, n] : KeyNames)
        if (n == name) return k;
    return std::nullopt;
}

Input::Input(const Camera& cam) : camera(cam) {
    RegisterInstance(this);
}

Input::~Input() {
    UnregisterInstance();
}

void Input::Inject(InputKind kind, Vec2 screenPosition) {
    pending.push_back({kind, screenPosition});
}

void Input::InjectKey(Key key) {
    pending.push_back({InputKind::Key, {}, key});
}

void Input::ProcessPending() {
    // Events queued by the handlers themselves wait for the next frame.
    for (size_t n = pending.size(); n > 0 && !pending.empty(); --n) {
        // Copied and popped before dispatch, because a handler may inject events and change the
        // queue while this one is in use.
        const Pending e = pending.front();
        pending.pop_front();
        DispatchEvent.Raise(e.kind, e.screen);
        Dispatch(e);
    }
}

void Input::Dispatch(const Pending& e) {
    switch (e.kind) {
    case InputKind::PointerDown:
        Down(e.screen);
        break;
    case InputKind::PointerDrag:
        Drag(e.screen);
        break;
    case InputKind::PointerUp:
        Up(e.screen);
        break;
    case InputKind::Back:
        BackEvent.Raise();
        break;
    case InputKind::Quit:
        QuitEvent.Raise();
        break;
    case InputKind::Pause:
        PauseEvent.Raise(true);
        break;
    case InputKind::Resume:
        PauseEvent.Raise(false);
        break;
    case InputKind::FocusGained:
        FocusEvent.Raise(true);
        break;
    case InputKind::FocusLost:
        FocusEvent.Raise(false);
        break;
    case InputKind::Key:
        KeyEvent.Raise(e.key);
        break;
    }
}

PointerEventArgs Input::Args(PointerPhase phase, Vec2 screen) const {
    PointerEventArgs a;
    a.phase = phase;
    a.screenPosition = screen;
    a.canvasPosition = camera.ScreenToCanvas(screen);
    a.worldPosition = camera.ScreenToWorld(screen).XY();
    // A Down is its own press position: the stored one still belongs to the previous press, since
    // Down updates it only after this call.
    a.pressCanvasPosition = phase == PointerPhase::Down ? a.canvasPosition : pressCanvas;
    a.pressWorldPosition = phase == PointerPhase::Down ? a.worldPosition : pressWorld;
    return a;
}

UiElement* Input::RaycastUi(Vec2 canvasPosition) const {
    auto canvases = Canvas::AllCanvases();
    // Both loops run backwards so that the last canvas and the last item collected, the topmost
    // ones, are tried first.
    for (auto c = canvases.rbegin(); c != canvases.rend(); ++c) {
        const auto& items = (*c)->Collect();
        for (auto it = items.rbegin(); it != items.rend(); ++it) {
            UiElement* e = it->element;
            if (!e->Tappable() || (it->clip && !it->clip->Contains(canvasPosition))) continue;
            // The element's rectangle, from 0,0 to its size, is mapped through its frame to canvas
            // space before the test.
            if (!it->frame.Apply(Rect{0, 0, e->size.x, e->size.y}).Contains(canvasPosition)) continue;
            // An inert element is passed over rather than ending the search, so something behind
            // it can still be hit. This walk up the parents comes last, when the cheaper tests
            // have passed.
            if (Inert(*e)) continue;
            return e;
        }
    }
    return nullptr;
}

UiElement* Input::PressTarget(Vec2 canvasPosition) const {
    UiElement* hit = RaycastUi(canvasPosition);
    return hit ? PointerHandlerOf(hit) : nullptr;
}

std::vector<std::shared_ptr<Node>> Input::RaycastWorld(Vec2 worldPosition) const {
    std::vector<WorldHit> hits;
    auto& scenes = SceneManager::Get();
    CollectColliders(scenes.Root(), worldPosition, hits);
    CollectColliders(scenes.Persistent(), worldPosition, hits);
    // Frontmost first: what is drawn last is on top.
    std::reverse(hits.begin(), hits.end());
    // Stability keeps the reversed order among equal sorting orders: A(0), B(5), C(0) as collected
    // become C, B, A, then B, C, A.
    std::stable_sort(hits.begin(), hits.end(),
                     [](const WorldHit& a, const WorldHit& b) { return a.order > b.order; });
    std::vector<std::shared_ptr<Node>> out;
    out.reserve(hits.size());
    for (auto& h : hits)
        out.push_back(std::move(h.node));
    return out;
}

void Input::Down(Vec2 screen) {
    // A second press without a release first ends the earlier one at its last position, so its
    // owners still get their Up.
    if (pressed) Up(pointer);
    pointer = screen;
    PointerEventArgs a = Args(PointerPhase::Down, screen);
    pressed = true;
    pressCanvas = a.canvasPosition;
    pressWorld = a.worldPosition;
    uiTarget.reset();
    worldTargets.clear();
    if (UiElement* hit = RaycastUi(a.canvasPosition)) {
        // Set even when no element handles the pointer: the UI still swallows the press, and the
        // world gets neither its drags nor its release.
        pressOnUi = true;
        if (UiElement* handler = PointerHandlerOf(hit)) {
            uiTarget = std::static_pointer_cast<UiElement>(handler->weak_from_this().lock());
            handler->OnPointerDown(a);
        }
        return;
    }
    pressOnUi = false;
    const auto nodes = RaycastWorld(a.worldPosition);
    a.hits = Weak(nodes);
    for (auto& n : nodes)
        if (dynamic_cast<PointerHandler*>(n.get())) worldTargets.push_back(n);
    // The targets are stored before any handler runs. The shared pointers in nodes keep each node
    // alive through the loop, and one destroyed by an earlier handler is skipped.
    for (auto& n : nodes)
        if (auto* h = dynamic_cast<PointerHandler*>(n.get()); h && !n->IsDestroyed()) h->OnPointerDown(a);
    PointerDownEvent.Raise(a);
}

void Input::HandOverToScrollList(const PointerEventArgs& e) {
    auto target = LockAlive(uiTarget);
    // A list or slider that already owns the press keeps it, so dragging a slider inside a list
    // does not scroll the list.
    if (!target || dynamic_cast<ScrollList*>(target.get()) || dynamic_cast<Slider*>(target.get())) return;
    // The distance is measured from the press, not from the last drag: a move of (6, 7) is about
    // 9.2 and stays with the control, (6, 8) is exactly 10 and is handed over.
    if ((e.canvasPosition - pressCanvas).Magnitude() < ScrollThreshold) return;
    for (Node* n = target->Parent(); n && !dynamic_cast<Canvas*>(n); n = n->Parent()) {
        auto* list = dynamic_cast<ScrollList*>(n);
        if (!list) continue;
        // The old owner is cancelled rather than released, and the nearest enclosing list then
        // gets a Down at the original press position, so it can count the movement made so far.
        target->OnPointerCancel();
        uiTarget = std::static_pointer_cast<UiElement>(list->weak_from_this().lock());
        PointerEventArgs press = e;
        press.phase = PointerPhase::Down;
        press.canvasPosition = pressCanvas;
        press.worldPosition = pressWorld;
        list->OnPointerDown(press);
        return;
    }
}

void Input::Drag(Vec2 screen) {
    if (!pressed) return;
    pointer = screen;
    PointerEventArgs a = Args(PointerPhase::Drag, screen);
    if (pressOnUi) {
        // Must run before the target is locked, so that the drag which crosses the threshold
        // already reaches the list.
        HandOverToScrollList(a);
        if (auto target = LockAlive(uiTarget)) target->OnPointerDrag(a);
        return;
    }
    // The hits describe what is under the pointer now, while the calls below go to the nodes that
    // were pressed.
    a.hits = Weak(RaycastWorld(a.worldPosition));
    for (auto& w : worldTargets)
        if (auto n = LockAlive(w))
            if (auto* h = dynamic_cast<PointerHandler*>(n.get())) h->OnPointerDrag(a);
    PointerDragEvent.Raise(a);
}

void Input::Up(Vec2 screen) {
    if (!pressed) return;
    pointer = screen;
    // Cleared before the handlers run, so they see the press as over and a nested Up returns at
    // once.
    pressed = false;
    PointerEventArgs a = Args(PointerPhase::Up, screen);
    if (pressOnUi) {
        pressOnUi = false;
        auto target = LockAlive(uiTarget);
        uiTarget.reset();
        if (target) target->OnPointerUp(a);
        return;
    }
    a.hits = Weak(RaycastWorld(a.worldPosition));
    // Moved into a local list so that a handler starting a new press cannot change the list being
    // walked.
    auto targets = std::move(worldTargets);
    worldTargets.clear();
    for (auto& w : targets)
        if (auto n = LockAlive(w))
            if (auto* h = dynamic_cast<PointerHandler*>(n.get())) h->OnPointerUp(a);
    PointerUpEvent.Raise(a);
}
