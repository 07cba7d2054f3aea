#pragma once

#include "platform/Event.h"
#include "platform/ui/UiElement.h"

#include <functional>
#include <string>
#include <string_view>

class Image;
class Label;
class Panel;

// The first run's tutorial. On the board a hand drags the first piece of a possible swap; on the
// map it points at a location's contracts, then (once garbage came in) at the storage, then at
// the plants. Each step shows once; Skip ends the whole tutorial. The board's own tips show once
// each as well. The steps are remembered in the store.
class Tutorial {
  public:
    // The GUI manager's consent for tips, and the hand for the board's first play.
    static void Install();

    [[nodiscard]] static bool Done(std::string_view step);
    static void MarkDone(std::string_view step);
    [[nodiscard]] static bool Skipped();
    static void Skip();

    static constexpr std::string_view Swap = "tutorial_board_swap";
    static constexpr std::string_view Contract = "tutorial_map_contract";
    static constexpr std::string_view Storage = "tutorial_map_storage";
    static constexpr std::string_view Plants = "tutorial_map_plant";
    static constexpr std::string_view SkippedKey = "tutorial_skipped";
};

// A hand over the screen with the tip of the step and a Skip button. It takes no taps itself, so
// the player presses what it points at. `target` gives the canvas point to show (or, while a
// second point is given too, the start of a drag to it); `finished` tells when the step is done.
class TutorialHand : public UiElement {
  public:
    using Point = std::function<bool(Vec2& at, Vec2& to)>;
    // The order of the canvas a hand is shown on, on the board and on the map alike.
    static constexpr int CanvasOrder = 120;

    TutorialHand(std::string step, Point target, std::function<bool()> finished);
    void update() override;
    void onDestroy() override;

    Image* hand = nullptr;
    Panel* tip = nullptr;
    Label* tipLabel = nullptr;

  private:
    std::string step;
    Point target;
    std::function<bool()> finished;
    float time = 0;
    Connection languageChange;
};
