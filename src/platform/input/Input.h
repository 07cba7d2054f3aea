#pragma once

#include "platform/Event.h"
#include "platform/SingleInstance.h"
#include "platform/input/PointerEventArgs.h"

#include <deque>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

class Camera;
class UiElement;

enum class InputKind {
    PointerDown,
    PointerDrag,
    PointerUp,
    Back,
    Quit,
    Pause,
    Resume,
    FocusGained,
    FocusLost,
    Key
};

// The keys the game plays with: arrows, Space or Enter (Select), Tab, Shift+Tab (BackTab) and F11.
enum class Key {
    Left,
    Right,
    Up,
    Down,
    Select,
    Tab,
    BackTab,
    Fullscreen,
    // The number keys 1 … 9, in order.
    Number1,
    Number2,
    Number3,
    Number4,
    Number5,
    Number6,
    Number7,
    Number8,
    Number9,
};

// 1 … 9 for a number key, 0 for any other.
[[nodiscard]] int KeyNumber(Key key);

// The names of the keys in recordings ("Left", "Select", "F11", "1" …); Escape is the back button.
[[nodiscard]] std::string_view KeyName(Key key);
[[nodiscard]] std::optional<Key> KeyByName(std::string_view name);

// The player's input, one event at a time. Window events and injected events (tests, the
// simulator) are queued alike and handed out by ProcessPending, once a frame.
// A press goes to the UI first: the topmost tappable control of the topmost canvas takes the
// whole press (down, drags, up) and the world never sees it. Otherwise the world nodes whose
// colliders are under the pointer get it, and the pointer events are raised.
class Input : public SingleInstance<Input> {
  public:
    explicit Input(const Camera& camera);
    ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    // Queues one event; positions are window pixels.
    void Inject(InputKind kind, Vec2 screenPosition = {});
    void InjectKey(Key key);
    void ProcessPending();

    [[nodiscard]] bool IsPressed() const { return pressed; }
    [[nodiscard]] Vec2 PointerScreenPosition() const { return pointer; }

    // The control that a press at this canvas position would reach; null when none.
    [[nodiscard]] UiElement* RaycastUi(Vec2 canvasPosition) const;
    // The element that would take a press there (the control hit or the ancestor that handles
    // its pointer); null when none.
    [[nodiscard]] UiElement* PressTarget(Vec2 canvasPosition) const;
    // Nodes with a collider under the world point, frontmost first.
    [[nodiscard]] std::vector<std::shared_ptr<Node>> RaycastWorld(Vec2 worldPosition) const;

    // Pointer events of the world (presses the UI did not take).
    Event<const PointerEventArgs&> PointerDownEvent;
    Event<const PointerEventArgs&> PointerDragEvent;
    Event<const PointerEventArgs&> PointerUpEvent;
    Event<> BackEvent;      // Escape, or the back button of a phone
    Event<> QuitEvent;      // the window was closed
    Event<bool> PauseEvent; // true when minimised, false when restored
    Event<bool> FocusEvent; // true when the window gets the keyboard focus
    Event<Key> KeyEvent;
    // Every event as it is handed out, before its handlers see it (a recording listens here).
    Event<InputKind, Vec2> DispatchEvent;

    // A press that moves this far (logical pixels) inside a scroll list scrolls it.
    static constexpr float ScrollThreshold = 10;

  private:
    struct Pending {
        InputKind kind;
        Vec2 screen;
        Key key = Key::Select;
    };
    void Dispatch(const Pending& e);
    void Down(Vec2 screen);
    void Drag(Vec2 screen);
    void Up(Vec2 screen);
    [[nodiscard]] PointerEventArgs Args(PointerPhase phase, Vec2 screen) const;
    void HandOverToScrollList(const PointerEventArgs& e);

    const Camera& camera;
    std::deque<Pending> pending;
    bool pressed = false;
    bool pressOnUi = false;
    Vec2 pointer;
    Vec2 pressCanvas;
    Vec2 pressWorld;
    std::weak_ptr<UiElement> uiTarget;
    std::vector<std::weak_ptr<Node>> worldTargets;
};
