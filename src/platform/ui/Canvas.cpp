#include "platform/ui/Canvas.h"

#include "platform/SceneManager.h"

#include <algorithm>

namespace {
void CollectUnder(Node& node, const UiFrame& frame, const std::optional<Rect>& clip,
                  std::vector<Canvas::Item>& out) {
    auto children = node.Children();
    for (auto& child : children) {
        if (child->IsDestroyed() || !child->ActiveSelf() || dynamic_cast<Canvas*>(child.get())) continue;
        const UiFrame f = ComposeFrame(frame, *child);
        std::optional<Rect> childClip = clip;
        if (auto* e = dynamic_cast<UiElement*>(child.get())) {
            e->Arrange();
            out.push_back({e, f, clip});
            if (e->ClipsChildren()) {
                const Rect own = f.Apply(Rect{0, 0, e->size.x, e->size.y});
                childClip = clip ? clip->Intersect(own) : own;
            }
        }
        CollectUnder(*child, f, childClip, out);
    }
}

void FindCanvases(Node& node, std::vector<Canvas*>& out) {
    for (auto& child : node.Children()) {
        if (child->IsDestroyed() || !child->ActiveSelf()) continue;
        if (auto* c = dynamic_cast<Canvas*>(child.get())) out.push_back(c);
        FindCanvases(*child, out);
    }
}
} // namespace

std::vector<Canvas::Item> Canvas::Collect() {
    std::vector<Item> out;
    if (ActiveInHierarchy()) CollectUnder(*this, UiFrame{}, std::nullopt, out);
    return out;
}

std::vector<Canvas*> Canvas::AllCanvases() {
    std::vector<Canvas*> out;
    auto& scenes = SceneManager::Get();
    if (scenes.Root().ActiveSelf()) FindCanvases(scenes.Root(), out);
    if (scenes.Persistent().ActiveSelf()) FindCanvases(scenes.Persistent(), out);
    std::stable_sort(out.begin(), out.end(),
                     [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}
