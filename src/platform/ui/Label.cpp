/*
 * Draws its text with a style built from its fields, adapted to the frame's alpha and vertical
 * scale.
 */
#include "platform/ui/Label.h"

#include "platform/render/Renderer.h"

#include <cmath>

Label::Label(std::string name, Rect rect, std::string t)
    : UiElement(std::move(name), rect), text(std::move(t)) {
    raycastTarget = false;
}

TextStyle Label::Style() const {
    return {fontSize, bold, color, align, valign, wrap};
}

void Label::Draw(Renderer& renderer, const UiFrame& frame) {
    if (text.empty()) return;
    TextStyle style = Style();
    style.color = WithAlpha(color, frame.alpha);
    // Size 24 at scale 0.5 gives 12; at 0.02 it rounds to 0 and nothing is drawn.
    style.size = static_cast<int>(std::lround(static_cast<float>(fontSize) * frame.scale.y));
    if (style.size <= 0) return;
    renderer.DrawText(text, style, frame.Apply(Rect{0, 0, size.x, size.y}));
}
