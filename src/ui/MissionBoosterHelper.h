#pragma once

#include "platform/Event.h"
#include "platform/ui/UiElement.h"

#include <memory>
#include <vector>

class Booster;
class Button;
class Label;
class Panel;

// A booster's button in the briefing and in the failure window: its picture and the count owned.
// A tap picks the booster for the play (or drops the pick) while one is owned; the "+" opens the
// shop. A picked booster is framed.
class MissionBoosterHelper : public UiElement {
  public:
    MissionBoosterHelper(Booster& booster, Rect rect, Action GotoShopHandler);
    void awake() override;
    void onDestroy() override;

    // One button per booster of the player's stock in a row under `parent`, each `pitch` wide.
    static void CreateRow(UiElement& parent, float pitch);

    Button* boosterButton = nullptr;
    Button* shopButton = nullptr;
    Label* boosterCounter = nullptr;
    Panel* pickedFrame = nullptr;
    Booster* booster = nullptr;

  private:
    void Refresh();

    Action gotoShop;
    std::vector<Connection> connections;
};
