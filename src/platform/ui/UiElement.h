#pragma once

#include "platform/Node.h"
#include "platform/render/RenderTypes.h"

class Canvas;
class Renderer;
struct PointerEventArgs;

// Maps an element's own coordinates (logical pixels, origin at its top-left) to the canvas,
// together with the alpha inherited from its ancestors.
struct UiFrame {
    Vec2 offset;
    Vec2 scale{1, 1};
    float alpha = 1;

    [[nodiscard]] Vec2 Apply(Vec2 p) const { return {offset.x + p.x * scale.x, offset.y + p.y * scale.y}; }
    [[nodiscard]] Rect Apply(const Rect& r) const {
        const Vec2 a = Apply(Vec2{r.x, r.y});
        return {a.x, a.y, r.w * scale.x, r.h * scale.y};
    }
};

// The base of every screen-space control. Its rectangle is `localPosition` (relative to the
// parent element's top-left, y down) and `size`, in logical pixels; `localScale` scales it about
// `pivot`, so the position and scale tweens of scene objects work on controls too.
class UiElement : public Node {
  public:
    explicit UiElement(std::string name = "UiElement", Rect rect = {});

    [[nodiscard]] Rect GetRect() const { return {localPosition.x, localPosition.y, size.x, size.y}; }
    void SetRect(const Rect& r);

    Vec2 size;
    Vec2 pivot{0.5f, 0.5f}; // in fractions of the size
    Color color;
    float alpha = 1; // multiplies this element and everything under it
    bool raycastTarget = true;

    // Where this element is on the canvas: its mapping and its rectangle in logical pixels.
    [[nodiscard]] UiFrame Frame() const;
    [[nodiscard]] Rect CanvasRect() const { return Frame().Apply(Rect{0, 0, size.x, size.y}); }
    [[nodiscard]] Canvas* GetCanvas() const;

    // Draws the element itself; its children are drawn after it, on top.
    virtual void Draw(Renderer& /*renderer*/, const UiFrame& /*frame*/) {}
    // Places children before drawing and hit testing (layouts).
    virtual void Arrange() {}
    [[nodiscard]] virtual bool ClipsChildren() const { return false; }

    // Pointer handling. The topmost tappable element under the pointer is hit; the press goes
    // to it or to its nearest ancestor that handles the pointer, which then receives the drags
    // and the release of that press.
    [[nodiscard]] virtual bool Tappable() const { return raycastTarget; }
    [[nodiscard]] virtual bool HandlesPointer() const { return false; }
    virtual void OnPointerDown(const PointerEventArgs& /*e*/) {}
    virtual void OnPointerDrag(const PointerEventArgs& /*e*/) {}
    virtual void OnPointerUp(const PointerEventArgs& /*e*/) {}
    // Another element took the press over (a scroll list being dragged).
    virtual void OnPointerCancel() {}
    // While false, nothing inside this element takes a press (the element itself still does, so a
    // press on it reaches nothing behind it): a window that opens, closes or has just acted.
    [[nodiscard]] virtual bool TakesInput() const { return true; }
    // A control inside this element has just acted on a press.
    virtual void OnControlActed() {}
};

// The mapping of `node` (an element or a plain grouping node) under a parent's mapping.
[[nodiscard]] UiFrame ComposeFrame(const UiFrame& parent, const Node& node);
