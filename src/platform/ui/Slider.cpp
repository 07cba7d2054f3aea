/*
 * Turns a horizontal pointer position into a value from 0 to 1 and paints track, fill and handle
 * from it. Press and drag share one path through SetValue, which notifies listeners;
 * SetValueWithoutNotify only stores the clamped value.
 */
#include "platform/ui/Slider.h"

#include "platform/input/PointerEventArgs.h"
#include "platform/render/Renderer.h"

#include <algorithm>

Slider::Slider(std::string name, Rect rect) : UiElement(std::move(name), rect) {}

void Slider::SetValue(float v) {
    const float old = value;
    SetValueWithoutNotify(v);
    // Compared after clamping, so dragging on past an end raises nothing: at 1, a request for 1.3
    // stores 1 again.
    if (value != old) ChangeEvent.Raise(value);
}

void Slider::SetValueWithoutNotify(float v) {
    value = std::clamp(v, 0.0f, 1.0f);
}

void Slider::SetFromPointer(Vec2 canvasPosition) {
    if (!interactable) return;
    const Rect r = CanvasRect();
    if (r.w <= 0) return;
    // With r.x 100 and r.w 200, a pointer at 150 gives 0.25.
    SetValue((canvasPosition.x - r.x) / r.w);
}

void Slider::OnPointerDown(const PointerEventArgs& e) {
    SetFromPointer(e.canvasPosition);
}

void Slider::OnPointerDrag(const PointerEventArgs& e) {
    SetFromPointer(e.canvasPosition);
}

void Slider::Draw(Renderer& renderer, const UiFrame& frame) {
    const Rect r = frame.Apply(Rect{0, 0, size.x, size.y});
    const float trackH = showHandle ? r.h * 0.4f : r.h;
    const Rect track{r.x, r.y + (r.h - trackH) * 0.5f, r.w, trackH};
    renderer.FillRect(track, WithAlpha(trackColor, frame.alpha), trackH * 0.5f);
    if (value > 0)
        renderer.FillRect({track.x, track.y, track.w * value, track.h}, WithAlpha(fillColor, frame.alpha),
                          std::min(trackH * 0.5f, track.w * value * 0.5f));
    if (showHandle) {
        const float d = r.h;
        // Centred on the end of the fill, so at 0 and 1 half the handle sticks out of the track.
        const Rect handle{r.x + r.w * value - d * 0.5f, r.y, d, d};
        renderer.FillRect(handle, WithAlpha(handleColor, frame.alpha), d * 0.5f);
    }
}
