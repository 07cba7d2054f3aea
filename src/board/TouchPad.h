#pragma once

#include "platform/Event.h"
#include "platform/Node.h"
#include "platform/SingleInstance.h"
#include "platform/Vec.h"

#include <functional>
#include <vector>

class ICustomMessageTarget;
class Input;

// The state of the pointer, updated from every pointer event.
struct TouchPadEventArgs {
    ICustomMessageTarget* firstSelected = nullptr;
    std::vector<ICustomMessageTarget*> hits; // everything under the pointer at the last update
    Vec2 touchDeltaPosRaw;                   // screen movement since the previous update
    Vec2 priorityAxe{0, 1};                  // (1, 0) when the last movement was mostly horizontal
    Vec2 lastDragDir;
    Vec3 wPos;     // the pointer in world coordinates
    Vec2 touchPos; // the pointer in screen coordinates
};

enum class DirectionType { Right = 0, Left = 1, Top = 2, Bottom = 3 };

// A zero vector is Bottom; on the diagonal (|x| = |y|) the vertical direction wins.
[[nodiscard]] DirectionType GetDirType(Vec2 v);

// Something on the board that takes pointer messages (the cells).
class ICustomMessageTarget {
  public:
    virtual ~ICustomMessageTarget() = default;
    virtual void PointerDown(const TouchPadEventArgs& tpea) = 0;
    virtual void DragBegin(const TouchPadEventArgs& tpea) = 0;
    virtual void DragEnter(const TouchPadEventArgs& tpea) = 0;
    virtual void DragExit(const TouchPadEventArgs& tpea) = 0;
    virtual void DragDrop(const TouchPadEventArgs& tpea) = 0;
    virtual void PointerUp(const TouchPadEventArgs& tpea) = 0;
    virtual void Drag(const TouchPadEventArgs& tpea) = 0;
    [[nodiscard]] virtual Node* GetGameObject() = 0;
    [[nodiscard]] virtual bool IsDraggable() const = 0;
};

// The pointer bridge: follows one pointer (the first one down) while switched on, and delivers
// its down / drag / up to the message targets under it. The engine's pointer input (a person's
// mouse or finger, or injected input of tests and the bot) reaches the board through here.
class TouchPad : public Node, public SingleInstance<TouchPad> {
  public:
    TouchPad() : Node("TouchPad") {}
    ~TouchPad() override;

    void awake() override;
    void onDestroy() override;

    // Pointer events in screen coordinates.
    void PointerDown(Vec2 screenPos);
    void PointerMove(Vec2 screenPos);
    void PointerUp(Vec2 screenPos);

    // Takes the world pointer events of the engine's input (presses the UI did not take).
    void ListenTo(Input& input);

    // Switched off, the bridge forgets the pointer it held and ignores input.
    void SetTouchActivity(bool activity);
    [[nodiscard]] bool TouchActivity() const { return activity; }
    [[nodiscard]] bool IsTouched() const { return touched; }

    // Screen to world mapping of the main camera at depth 0.
    std::function<Vec3(Vec2 screen)> ScreenToWorld;
    // The message targets under a world point.
    std::function<std::vector<ICustomMessageTarget*>(Vec2 world)> HitTargets;
    // Whether a world point is still on the board; leaving it ends the touch.
    std::function<bool(Vec2 world)> InBoardArea;

    TouchPadEventArgs tpea;

  private:
    void UpdateState(Vec2 screenPos, bool moving);
    [[nodiscard]] std::vector<ICustomMessageTarget*> Collect() const;
    void EndTouch();

    std::vector<Connection> inputConnections;
    bool activity = true;
    bool touched = false;
    bool dragging = false;
};
