/*
 * Scrolls a column of items by shifting one content layout upwards inside a fixed rectangle. The
 * offset changes only in SetScroll, which clamps it and moves the content. A drag is measured from
 * what OnPointerDown stored, so the press has to come first.
 */
#include "platform/ui/ScrollList.h"

#include "platform/input/PointerEventArgs.h"

#include <algorithm>

ScrollList::ScrollList(std::string name, Rect rect) : UiElement(std::move(name), rect) {
    color = {0, 0, 0, 0};
    content = std::make_shared<ListLayout>("Content", Rect{0, 0, rect.w, 0});
    content->fitContent = true;
    content->crossAlign = LayoutAlign::Stretch;
    AddChild(content);
}

float ScrollList::MaxScroll() const {
    return std::max(0.0f, content->ContentLength() - size.y);
}

void ScrollList::SetScroll(float pixels) {
    scroll = std::clamp(pixels, 0.0f, MaxScroll());
    content->localPosition.y = -scroll;
}

void ScrollList::OnPointerDown(const PointerEventArgs& e) {
    pressScroll = scroll;
    pressY = e.canvasPosition.y;
}

void ScrollList::OnPointerDrag(const PointerEventArgs& e) {
    const float k = Frame().scale.y;
    // At scale 2, a finger moving up 30 canvas pixels scrolls 15 further; a zero scale counts as 1
    // to avoid dividing by it.
    SetScroll(pressScroll - (e.canvasPosition.y - pressY) / (k != 0 ? k : 1));
}

void ScrollList::Arrange() {
    content->size.x = size.x;
    content->localPosition.x = 0;
    // Clamps again, since the content or the height may have shrunk.
    SetScroll(scroll);
}
