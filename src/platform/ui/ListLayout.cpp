/*
 * Places child elements one after another along one axis and aligns or stretches them across the
 * other. Arrange first fits its own length to the content if asked, then writes the children's
 * positions. It and ContentLength both take the children from Placed, so inactive, destroyed and
 * non-element nodes take up no room in either.
 */
#include "platform/ui/ListLayout.h"

#include <vector>

namespace {
std::vector<UiElement*> Placed(const Node& layout) {
    std::vector<UiElement*> out;
    for (auto& c : layout.Children())
        if (auto* e = dynamic_cast<UiElement*>(c.get()); e && e->ActiveSelf() && !e->IsDestroyed())
            out.push_back(e);
    return out;
}
} // namespace

ListLayout::ListLayout(std::string name, Rect rect, LayoutDirection dir)
    : UiElement(std::move(name), rect), direction(dir) {
    raycastTarget = false;
}

float ListLayout::ContentLength() const {
    const bool vertical = direction == LayoutDirection::Vertical;
    float length = vertical ? paddingTop + paddingBottom : paddingLeft + paddingRight;
    const auto children = Placed(*this);
    for (size_t i = 0; i < children.size(); ++i) {
        length += vertical ? children[i]->size.y : children[i]->size.x;
        // Spacing goes only between children: three of length 40 with spacing 5 and padding 10 at
        // both ends make 150.
        if (i > 0) length += spacing;
    }
    return length;
}

void ListLayout::Arrange() {
    const bool vertical = direction == LayoutDirection::Vertical;
    if (fitContent) (vertical ? size.y : size.x) = ContentLength();
    const float crossStart = vertical ? paddingLeft : paddingTop;
    const float crossSpace =
        vertical ? size.x - paddingLeft - paddingRight : size.y - paddingTop - paddingBottom;
    float at = vertical ? paddingTop : paddingLeft;
    for (auto* e : Placed(*this)) {
        // A reference, so stretching resizes the child itself.
        float& cross = vertical ? e->size.x : e->size.y;
        if (crossAlign == LayoutAlign::Stretch) cross = crossSpace;
        float crossPos = crossStart;
        // A child of 120 in a space of 200 moves in by 40; one of 140 in a space of 100 moves by
        // -20 and overhangs both sides equally.
        if (crossAlign == LayoutAlign::Center) crossPos += (crossSpace - cross) * 0.5f;
        if (vertical) {
            e->localPosition.x = crossPos;
            e->localPosition.y = at;
            at += e->size.y + spacing;
        } else {
            e->localPosition.x = at;
            e->localPosition.y = crossPos;
            at += e->size.x + spacing;
        }
    }
}
