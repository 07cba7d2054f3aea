#pragma once

#include "platform/Vec.h"

#include <memory>
#include <vector>

class Node;

enum class PointerPhase { Down, Drag, Up };

// One step of the single pointer (the mouse, or the first finger).
struct PointerEventArgs {
    PointerPhase phase = PointerPhase::Down;
    Vec2 screenPosition; // window pixels
    Vec2 canvasPosition; // logical pixels of the UI, 540 x 960
    Vec2 worldPosition;
    Vec2 pressCanvasPosition; // where the press began
    Vec2 pressWorldPosition;
    // World nodes whose collider is under the pointer, frontmost first (higher sortingOrder of
    // sprites first, then later in tree order). Empty for the UI's own events.
    std::vector<std::weak_ptr<Node>> hits;
};

// A world node that wants the pointer: the nodes under a press get OnPointerDown, and the same
// nodes then get the drags and the release of that press.
class PointerHandler {
  public:
    virtual ~PointerHandler() = default;
    virtual void OnPointerDown(const PointerEventArgs& /*e*/) {}
    virtual void OnPointerDrag(const PointerEventArgs& /*e*/) {}
    virtual void OnPointerUp(const PointerEventArgs& /*e*/) {}
};
