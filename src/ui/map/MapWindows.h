#pragma once

#include "platform/Event.h"
#include "ui/PopUpsController.h"

#include <functional>
#include <string>
#include <vector>

class Button;
class Image;
class Label;
class LevelUpRewardController;
class Location;
struct UpgradeNotice;

// A window of the map with a caption, an optional picture, a text and its buttons. The texts
// are made by callables so that a change of language fills them again.
class MapMessage : public PopUpsController {
  public:
    using TextFn = std::function<std::string()>;
    struct Choice {
        std::string key; // the button's text key
        Color color;
        Action onPress; // runs before the window closes
    };

    MapMessage(std::string name, TextFn caption, TextFn text, std::string image, std::vector<Choice> choices);
    void RefreshWindow() override;

    Label* captionLabel = nullptr;
    Label* textLabel = nullptr;
    Image* picture = nullptr;
    std::vector<Button*> buttons;

  private:
    TextFn caption, text;
    std::vector<Choice> choices;
};

// Opens the map's small windows through the GUI manager; each calls `closed` when it goes.
namespace MapWindows {
// The storage cannot take what the contract may bring: "update" opens the storage, "play" plays.
void ShowStorageFull(Action play, Action update);
void ShowUpgradeDone(const UpgradeNotice& notice, Action closed);
// The reward of a reached level, paid by its "get" button.
void ShowLevelUp(LevelUpRewardController& reward, Action closed);
void ShowRateGame(Action closed);
void ShowBlockedLocation(const Location& location);
void ShowNewElement(int id, Action closed);
void ShowNewPlant(int plantId, Action closed);
// A question with yes and no; `yes` runs only on yes.
void Ask(std::string captionKey, std::string textKey, Action yes);
} // namespace MapWindows
