#pragma once

#include "platform/ui/Canvas.h"

#include <functional>
#include <string>

class Button;
class Label;
class UiElement;

// The full-screen video of the local ad networks, drawn above every window: a short clip with a
// countdown to the reward, a Skip button while it runs and a Close button once it has run. It
// runs on real time, so it plays while the game is paused, and destroys itself when closed.
class VideoAdScreen : public Canvas {
  public:
    static constexpr int SortingOrder = 1000;

    // `completed` once the countdown has run out; `closed(completed)` once, when the player
    // leaves the screen by Skip (false) or Close (true).
    VideoAdScreen(float seconds, std::function<void()> completed, std::function<void(bool completed)> closed);

    void awake() override;
    void update() override;

    void Skip_Click();
    void Close_Click();
    [[nodiscard]] bool Completed() const { return done; }

    Label* countdownLabel = nullptr;
    Button* skipButton = nullptr;
    Button* closeButton = nullptr;

  private:
    void Finish(bool completed);

    float seconds;
    float elapsed = 0;
    bool done = false;
    bool closedOnce = false;
    std::function<void()> completed;
    std::function<void(bool)> closed;
    UiElement* clip = nullptr;
};
