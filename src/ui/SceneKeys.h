#pragma once

#include "platform/Event.h"
#include "platform/Node.h"
#include "platform/SingleInstance.h"
#include "platform/input/Input.h"
#include "ui/KeyFocus.h"

// Keyboard use of a scene's own controls while no window is open (the windows answer keys
// themselves): Tab and Shift+Tab step a framed focus through the buttons a press could reach,
// Enter or Space presses the focused one. On the map the arrows step the focus too. On the board
// the arrows and Select belong to the board's cursor until Tab brings the focus to the header
// and footer; Tab past their last button gives the keys back to the board. The number keys 1 … 9
// press the footer's booster buttons in order.
class SceneKeys : public Node, public SingleInstance<SceneKeys> {
  public:
    explicit SceneKeys(bool boardScene);

    void awake() override;
    void update() override;
    void onDestroy() override;

    void OnKey(Key key);
    // A control of the scene has the focus (on the board: the cursor does not take the keys).
    [[nodiscard]] bool HasFocus() const { return focus.Focused() != nullptr; }
    [[nodiscard]] Button* Focused() const { return focus.Focused(); }
    // The scene's focus frame is drawn: not while a window is open over the scene.
    [[nodiscard]] bool FrameShown() const { return focus.FrameShown(); }

  private:
    void Step(int step);
    void PressBooster(int number);

    bool boardScene;
    KeyFocus focus;
    Connection keys;
};
