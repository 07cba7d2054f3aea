/*
 * Flattens the node tree into lists for drawing. Collect walks one canvas depth first, arranging
 * each element and recording its frame and clip, while AllCanvases finds the active canvases under
 * both scene roots and sorts them. ArrangeAll runs Collect for its layout effects alone. The lists
 * hold raw pointers, so they must not be kept across changes to the tree.
 */
#include "platform/ui/Canvas.h"

#include "platform/SceneManager.h"

#include <algorithm>

namespace {
void CollectUnder(Node& node, const UiFrame& frame, const std::optional<Rect>& clip,
                  std::vector<Canvas::Item>& out) {
    // By index, holding each child: a layout may change the list it is part of.
    for (size_t i = 0; i < node.Children().size(); ++i) {
        const std::shared_ptr<Node> child = node.Children()[i];
        if (child->IsDestroyed() || !child->ActiveSelf() || child->Is(NodeKind::Canvas)) continue;
        const UiFrame f = ComposeFrame(frame, *child);
        std::optional<Rect> childClip = clip;
        if (child->Is(NodeKind::UiElement)) {
            auto* e = static_cast<UiElement*>(child.get());
            // Runs before the children are visited, so their frames are composed from the
            // positions this layout has just set, and the clip below uses the arranged size.
            e->Arrange();
            // The element gets the clip it inherited; its own rectangle limits only its
            // descendants.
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
        if (child->Is(NodeKind::Canvas)) out.push_back(static_cast<Canvas*>(child.get()));
        // The search goes on below a canvas too, since Collect stops at nested canvases and they
        // need entries of their own.
        FindCanvases(*child, out);
    }
}
} // namespace

const std::vector<Canvas::Item>& Canvas::Collect() {
    items.clear();
    if (ActiveInHierarchy()) CollectUnder(*this, UiFrame{}, std::nullopt, items);
    return items;
}

const std::vector<Canvas*>& Canvas::AllCanvases() {
    static std::vector<Canvas*> inTreeOrder;
    static std::vector<Canvas*> ordered;
    static std::uint64_t version = 0;
    // The walk is skipped while the version stands still, so the cached list relies on TreeVersion
    // changing whenever a canvas comes, goes or switches its active state.
    if (version != TreeVersion()) {
        inTreeOrder.clear();
        auto& scenes = SceneManager::Get();
        if (scenes.Root().ActiveSelf()) FindCanvases(scenes.Root(), inTreeOrder);
        if (scenes.Persistent().ActiveSelf()) FindCanvases(scenes.Persistent(), inTreeOrder);
        version = TreeVersion();
    }
    // Orders change without the tree changing; insertion keeps tree order on ties and needs no
    // buffer, and a handful of canvases is quickly sorted.
    ordered = inTreeOrder;
    for (size_t i = 1; i < ordered.size(); ++i)
        for (size_t j = i; j > 0 && ordered[j - 1]->sortingOrder > ordered[j]->sortingOrder; --j)
            std::swap(ordered[j - 1], ordered[j]);
    return ordered;
}

void Canvas::ArrangeAll() {
    for (auto* canvas : AllCanvases())
        (void)canvas->Collect();
}
