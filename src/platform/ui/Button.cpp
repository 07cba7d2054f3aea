/*
 * Turns pointer events into clicks and draws the button in its normal, pressed or disabled tint.
 * The pressed flag is set on pointer down, follows whether a drag is over the button, and is
 * tested and cleared on release, which then calls Press. The label is a child node made on demand
 * and fitted by Arrange.
 */
#include "platform/ui/Button.h"

#include "platform/input/PointerEventArgs.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Label.h"

#include <algorithm>

Button::Button(std::string name, Rect rect, std::string_view text) : UiElement(std::move(name), rect) {
    color = {0.22f, 0.6f, 0.33f, 1};
    if (!text.empty()) SetText(text);
}

Label& Button::GetLabel() {
    auto own = LockAlive(label);
    if (!own) {
        own = std::make_shared<Label>("Label", Rect{0, 0, size.x, size.y});
        own->bold = true;
        AddChild(own);
        label = own;
    }
    return *own;
}

void Button::SetText(std::string_view text) {
    GetLabel().text = std::string(text);
}

void Button::OnPointerDown(const PointerEventArgs&) {
    pressed = interactable;
}

void Button::OnPointerDrag(const PointerEventArgs& e) {
    pressed = interactable && CanvasRect().Contains(e.canvasPosition);
}

void Button::OnPointerUp(const PointerEventArgs& e) {
    const bool click = pressed && interactable && CanvasRect().Contains(e.canvasPosition);
    // Cleared before Press, because a click handler may destroy the button or read IsPressed.
    pressed = false;
    if (click) Press();
}

void Button::Press() {
    // Keeps the button alive while ancestors and handlers run, as they may drop the last other
    // reference. The button must therefore be owned by a shared_ptr.
    auto keep = shared_from_this();
    for (Node* n = Parent(); n; n = n->Parent())
        if (auto* e = dynamic_cast<UiElement*>(n)) e->OnControlActed();
    ClickEvent.Raise();
}

void Button::PlaceLabel(const Rect& area) {
    labelArea = area;
    GetLabel().SetRect(area);
}

void Button::Arrange() {
    // A label that now sits under another parent is left alone.
    if (auto own = LockAlive(label); own && own->Parent() == this)
        own->SetRect(labelArea.value_or(Rect{0, 0, size.x, size.y}));
}

void Button::Draw(Renderer& renderer, const UiFrame& frame) {
    const Rect r = frame.Apply(Rect{0, 0, size.x, size.y});
    Color tint = WithAlpha(color, frame.alpha);
    if (!interactable)
        tint = Multiply(tint, disabledTint);
    else if (pressed)
        tint = Multiply(tint, pressedTint);
    if (!image.empty())
        renderer.DrawImageRect(image, r, tint);
    else
        renderer.FillRect(r, tint, cornerRadius * std::min(frame.scale.x, frame.scale.y));
}
