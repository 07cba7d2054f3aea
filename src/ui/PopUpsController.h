#pragma once

#include "platform/Event.h"
#include "platform/ui/Panel.h"

#include <string>

// The base of every popup window: a dimmed full-screen layer that takes every press (nothing
// under it reacts while the window is open) with the window's box on it. It fades in when shown
// and out when closed, on real time, so windows work while the game is paused. Controls of the
// window take no taps until the entrance has ended and none once closing has begun.
class PopUpsController : public Panel {
  public:
    explicit PopUpsController(std::string name = "PopUp", Rect box = {40, 250, 460, 420});

    // Fills the window's content; called every time the window is shown, and again when the
    // language changes while it is open.
    virtual void RefreshWindow() {}
    void ShowWindow();
    void CloseWindow();
    // Adds the two handlers to OpenEvent and CloseEvent.
    void PopUpInit(std::function<void(PopUpsController&)> openDel,
                   std::function<void(PopUpsController&)> closeDel);
    // Makes every button of the window tappable or not.
    void SetControlActivity(bool active);

    void awake() override;
    void update() override;
    void onDestroy() override;

    // The window's box, where its content goes.
    [[nodiscard]] Panel& Box() const { return *box; }

    std::string description;
    bool IsVisible = false;
    float fadeTime = 0.2f;
    Event<PopUpsController&> OpenEvent;  // the entrance has ended
    Event<PopUpsController&> CloseEvent; // the exit has ended

  private:
    enum class Phase { Idle, Opening, Open, Closing, Closed };
    Panel* box = nullptr;
    Connection languageChange;
    Phase phase = Phase::Idle;
    float phaseTime = 0;
};
