#pragma once

#include "platform/Event.h"
#include "platform/ui/UiElement.h"

#include <functional>
#include <vector>

class Booster;
class Button;
class Label;

// The footer button of one booster: its picture, the count owned, and a "+" that opens the shop
// when none is left. While the booster is armed the picture pulses.
class FooterBoosterHelper : public UiElement {
  public:
    // Makes the button under `parent` and links it with the booster both ways.
    static std::shared_ptr<FooterBoosterHelper> Create(Booster& booster, UiElement& parent, Rect rect,
                                                       Action GotoShopHandler);

    FooterBoosterHelper(Booster& booster, Rect rect);
    void onDestroy() override;

    Button* boosterButton = nullptr;
    Button* shopButton = nullptr;
    Label* boosterCounter = nullptr;
    Booster* booster = nullptr;

  private:
    void Refresh();
    void SetPulse(bool on);

    std::vector<Connection> connections;
    int pulseTween = 0;
};
