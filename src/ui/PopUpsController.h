#pragma once

#include "platform/Event.h"
#include "platform/ui/Panel.h"
#include "ui/KeyFocus.h"
#include "ui/WindowOpions.h"

#include <string>
#include <vector>

class Button;

// The base of every popup window: a dimmed full-screen layer that takes every press (nothing
// under it reacts while the window is open) with the window's box on it. The box enters and
// leaves as its options say (it pops up and fades out unless told otherwise), on real time, so
// windows work while the game is paused. Controls of the window take no taps until the entrance
// has ended and none once closing has begun.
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

    // Keyboard use: the focus steps through the window's tappable buttons (step 1 forwards, -1
    // back, wrapping; the first step lands on the first button) and is framed; PressFocused
    // presses the focused button, focusing the first when none is. False when there is none.
    bool MoveFocus(int step);
    bool PressFocused();
    [[nodiscard]] Button* Focused() const;
    // The back button (Escape) on this window; it closes it unless the window says otherwise.
    virtual void Back() { CloseWindow(); }
    // One press, one action: the controls take nothing while the window enters or leaves, nor
    // for a moment after one of them acted (a double click buys once).
    [[nodiscard]] bool TakesInput() const override;
    void OnControlActed() override;

    void awake() override;
    void update() override;
    void onDestroy() override;
    // The dimmed layer. However many windows are open, what lies under the front one is dimmed
    // once and evenly: only the front window that dims draws the layer.
    void Draw(Renderer& renderer, const UiFrame& frame) override;

    // The window's box, where its content goes.
    [[nodiscard]] Panel& Box() const { return *box; }
    // Makes the box as tall as its content needs (the content's lowest edge and a margin), never
    // taller than it was made, and keeps it centred where it stood.
    void FitBox(const UiElement& content, float margin = 16);

    std::string description;
    bool IsVisible = false;
    WindowOpions options;
    // The sounds of showing and closing, played when their flag is set.
    std::string openClip = "window_open";
    bool playOpen = true;
    std::string closeClip;
    bool playClose = false;
    Event<PopUpsController&> OpenEvent;  // the entrance has ended
    Event<PopUpsController&> CloseEvent; // the exit has ended

  private:
    enum class Phase { Idle, Opening, Open, Closing, Closed };
    [[nodiscard]] std::vector<Button*> FocusableButtons() const;
    // Places the box and the dimmed layer for a share k of the running entrance or exit.
    void Animate(float k);
    // Open or opening, with a layer that dims: what a window above it would be dimming too.
    [[nodiscard]] bool Dims() const;

    Panel* box = nullptr;
    float madeHeight = 0; // the box's height as the window was made, the most it fits to
    Vec3 home;            // where the box stands once shown
    KeyFocus focus;
    Connection languageChange;
    Phase phase = Phase::Idle;
    float phaseTime = 0;
    float inertUntil = 0; // unscaled time
};
