/*
 * Fills a rectangle and then strokes an optional border over it, scaling corner radius and border
 * width by the smaller axis scale so that uneven scaling does not oversize them.
 */
#include "platform/ui/Panel.h"

#include "platform/render/Renderer.h"

#include <algorithm>

Panel::Panel(std::string name, Rect rect, Color c) : UiElement(std::move(name), rect) {
    color = c;
}

void Panel::Draw(Renderer& renderer, const UiFrame& frame) {
    const Rect r = frame.Apply(Rect{0, 0, size.x, size.y});
    const float k = std::min(frame.scale.x, frame.scale.y);
    renderer.FillRect(r, WithAlpha(color, frame.alpha), cornerRadius * k);
    if (borderWidth > 0)
        renderer.StrokeRect(r, WithAlpha(borderColor, frame.alpha), borderWidth * k, cornerRadius * k);
}
