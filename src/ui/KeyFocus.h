#pragma once

#include <memory>
#include <vector>

class Button;
class Node;

// Keyboard focus over a set of buttons: a step moves it (1 forwards, -1 back, wrapping; the first
// step lands on the first button), the focused button is framed, and Press presses it.
class KeyFocus {
  public:
    // False when there is no button.
    bool Move(const std::vector<Button*>& buttons, int step);
    // Presses the focused button, focusing the first of `buttons` when none is; false when none.
    bool Press(const std::vector<Button*>& buttons);
    // Focuses this button (null: none).
    void Set(Button* button);
    [[nodiscard]] Button* Focused() const;
    // Shows or hides the frame, keeping the focus (a window over the button hides it).
    void ShowFrame(bool shown);
    [[nodiscard]] bool FrameShown() const;

  private:
    std::weak_ptr<Node> focused;
    std::weak_ptr<Node> focusFrame;
};

// The buttons under `root` that a press at their centre would press now, in tree order: shown,
// tappable, on the screen, not under a window or outside a list's view.
[[nodiscard]] std::vector<Button*> ReachableButtons(Node& root);
