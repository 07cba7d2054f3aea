#include "platform/ui/UiElement.h"

#include "platform/ui/Canvas.h"

#include <vector>

UiElement::UiElement(std::string name, Rect rect) : Node(std::move(name)) {
    SetRect(rect);
}

void UiElement::SetRect(const Rect& r) {
    localPosition = {r.x, r.y, localPosition.z};
    size = {r.w, r.h};
}

UiFrame ComposeFrame(const UiFrame& parent, const Node& node) {
    const Vec2 pos = node.localPosition.XY();
    const Vec2 s = node.localScale.XY();
    Vec2 pivotPoint;
    float alpha = 1;
    if (const auto* e = dynamic_cast<const UiElement*>(&node)) {
        pivotPoint = {e->pivot.x * e->size.x, e->pivot.y * e->size.y};
        alpha = e->alpha;
    }
    const Vec2 local{pos.x + pivotPoint.x * (1 - s.x), pos.y + pivotPoint.y * (1 - s.y)};
    return {parent.Apply(local), {parent.scale.x * s.x, parent.scale.y * s.y}, parent.alpha * alpha};
}

UiFrame UiElement::Frame() const {
    std::vector<const Node*> chain;
    for (const Node* n = this; n && !dynamic_cast<const Canvas*>(n); n = n->Parent())
        chain.push_back(n);
    UiFrame frame;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        frame = ComposeFrame(frame, **it);
    return frame;
}

Canvas* UiElement::GetCanvas() const {
    for (Node* n = Parent(); n; n = n->Parent())
        if (auto* c = dynamic_cast<Canvas*>(n)) return c;
    return nullptr;
}
