#pragma once

#include "platform/Event.h"
#include "platform/Node.h"
#include "platform/SingleInstance.h"
#include "platform/Vec.h"

#include <functional>
#include <memory>

class GridCell;
struct TouchPadEventArgs;

// The drag tracker of a board scene: which cell's piece is being dragged and which cell it
// will swap with.
class TouchManager : public Node, public SingleInstance<TouchManager> {
  public:
    using ResetDragAction = std::function<void(Action continuation)>;

    TouchManager() : Node("TouchManager") {}
    ~TouchManager() override;

    void awake() override;
    void onDestroy() override;

    void SetDraggable(GridCell* source, ResetDragAction resetDrag);
    void SetTarget(GridCell* target) { Target = target; }
    // Runs the source's cancel routine (the piece goes back), then forgets the drag.
    void ResetDrag(Action continuation);
    // Follows the pointer with the dragged piece; dragging a whole pitch away gives up.
    void Drag(const TouchPadEventArgs& tpea);

    // Switches the pointer bridge on or off (off while pieces move).
    static void SetTouchActivity(bool activity);
    [[nodiscard]] static bool IsTouched();
    [[nodiscard]] static bool IsMobileDevice() { return false; }

    [[nodiscard]] bool HasDraggable() const { return Alive(Draggable); }

    GridCell* Source = nullptr;
    std::weak_ptr<Node> Draggable;
    GridCell* Target = nullptr;
    Vec3 startDragPos;
    Vec3 dragPos;
    ResetDragAction ResetDragEvent;
    // Whether the current tool has no force left: then a press starts no drag. Set by the board.
    static inline std::function<bool()> ToolWornOut;

    bool showDrag = true;
    bool dlog = false;
};
