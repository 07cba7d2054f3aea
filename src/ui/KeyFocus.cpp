/*
 * Keeps the keyboard focus as weak references to a button and to the frame made as its child, so
 * either may be destroyed elsewhere without leaving a dangling pointer. Set is where the focus
 * changes; Move works out an index and calls it, and Press falls back on Move when no usable
 * button is focused. ReachableButtons gathers buttons from a tree in the form that both take.
 */
#include "ui/KeyFocus.h"

#include "platform/input/Input.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Panel.h"

#include <algorithm>

Button* KeyFocus::Focused() const {
    // A hidden or locked button counts as no focus, but the reference stays, so it is focused
    // again once it can be used.
    auto f = LockAlive(focused);
    auto* b = dynamic_cast<Button*>(f.get());
    return b && b->interactable && b->ActiveInHierarchy() ? b : nullptr;
}

void KeyFocus::Set(Button* b) {
    if (auto old = LockAlive(focusFrame)) old->Destroy();
    focusFrame.reset();
    focused.reset();
    if (!b) return;
    focused = b->weak_from_this();
    auto frame =
        Node::Create<Panel>(b, "FocusFrame", Rect{-5, -5, b->size.x + 10, b->size.y + 10}, Color{1, 1, 1, 0});
    frame->cornerRadius = b->cornerRadius + 4;
    frame->borderWidth = 4;
    frame->borderColor = {1, 0.9f, 0.35f, 1};
    frame->raycastTarget = false;
    focusFrame = frame;
}

void KeyFocus::ShowFrame(bool shown) {
    if (auto frame = LockAlive(focusFrame); frame && frame->ActiveSelf() != shown) frame->SetActive(shown);
}

bool KeyFocus::FrameShown() const {
    auto frame = LockAlive(focusFrame);
    return frame && frame->ActiveInHierarchy();
}

bool KeyFocus::Move(const std::vector<Button*>& buttons, int step) {
    if (buttons.empty()) return false;
    const auto at = std::find(buttons.begin(), buttons.end(), Focused());
    const int n = static_cast<int>(buttons.size());
    int i = 0;
    // Adding n keeps a step back in range: with 4 buttons, at 0 and step -1, (-1 % 4 + 4) % 4 = 3.
    // When the focused button is not in the list, i stays 0 whatever the step.
    if (at != buttons.end()) i = ((static_cast<int>(at - buttons.begin()) + step) % n + n) % n;
    Set(buttons[static_cast<size_t>(i)]);
    return true;
}

bool KeyFocus::Press(const std::vector<Button*>& buttons) {
    Button* b = Focused();
    if (!b && Move(buttons, 0)) b = Focused();
    if (!b) return false;
    b->Press();
    return true;
}

std::vector<Button*> ReachableButtons(Node& root) {
    std::vector<Button*> out;
    auto* input = Input::Instance();
    if (!input) return out;
    for (auto* b : root.FindAll<Button>()) {
        if (!b->ActiveInHierarchy() || !b->interactable || b->IsDestroyed()) continue;
        const Vec2 at = b->CanvasRect().Center();
        const bool onScreen =
            at.x >= 0 && at.y >= 0 && at.x < Renderer::LogicalWidth && at.y < Renderer::LogicalHeight;
        if (onScreen && input->PressTarget(at) == b) out.push_back(b);
    }
    return out;
}
