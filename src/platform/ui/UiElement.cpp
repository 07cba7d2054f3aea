/*
 * Works out where an element lies on the canvas by combining position, scale and alpha down the
 * chain of its ancestors. Nothing is cached: each call to Frame walks the chain again, so a moved
 * parent takes effect at once.
 */
#include "platform/ui/UiElement.h"

#include "platform/ui/Canvas.h"

UiElement::UiElement(std::string name, Rect rect) : Node(std::move(name)) {
    AddKind(NodeKind::UiElement);
    SetRect(rect);
}

void UiElement::SetRect(const Rect& r) {
    // A Rect carries no z, so the old one is kept.
    localPosition = {r.x, r.y, localPosition.z};
    size = {r.w, r.h};
}

UiFrame ComposeFrame(const UiFrame& parent, const Node& node) {
    const Vec2 pos = node.localPosition.XY();
    const Vec2 s = node.localScale.XY();
    Vec2 pivotPoint;
    float alpha = 1;
    if (node.Is(NodeKind::UiElement)) {
        const auto* e = static_cast<const UiElement*>(&node);
        pivotPoint = {e->pivot.x * e->size.x, e->pivot.y * e->size.y};
        alpha = e->alpha;
    }
    // Shifts the origin so that the pivot stays in place under scaling: width 100, pivot 0.5 and
    // scale 0.5 move it right by 50 * 0.5 = 25.
    const Vec2 local{pos.x + pivotPoint.x * (1 - s.x), pos.y + pivotPoint.y * (1 - s.y)};
    return {parent.Apply(local), {parent.scale.x * s.x, parent.scale.y * s.y}, parent.alpha * alpha};
}

namespace {
// The mapping of `node` from the canvas down; recursion keeps it allocation-free.
UiFrame FrameOf(const Node* node) {
    // The identity frame ends the recursion, so the canvas node's own position and scale do not
    // count.
    if (!node || node->Is(NodeKind::Canvas)) return {};
    return ComposeFrame(FrameOf(node->Parent()), *node);
}
} // namespace

UiFrame UiElement::Frame() const {
    return FrameOf(this);
}

Canvas* UiElement::GetCanvas() const {
    for (Node* n = Parent(); n; n = n->Parent())
        if (n->Is(NodeKind::Canvas)) return static_cast<Canvas*>(n);
    return nullptr;
}
