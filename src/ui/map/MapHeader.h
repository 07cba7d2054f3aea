#pragma once

#include "platform/Event.h"
#include "platform/ui/Panel.h"

#include <vector>

class Button;
class Label;

// The map's header: coins, diamonds and parts, the difficulty level with the experience bar, and
// the settings and statistics buttons. It follows the profile's notifications and the language.
class MapHeader : public Panel {
  public:
    MapHeader();

    void awake() override;
    void update() override;
    void onDestroy() override;

    // Every display from the profile.
    void Refresh();
    // Gains still flying in: the counters and the bar show the profile's values less these, and
    // roll up to what they come to as the gains land. A loss shows at once.
    double heldCoins = 0;
    int heldParts = 0;
    int heldExperience = 0;
    // The bar's fill: the share of the way from this level's threshold to the next one.
    [[nodiscard]] static float ExperienceFill(int experience, int levelThreshold, int nextThreshold);

    Label* coinsLabel = nullptr;
    Label* diamondsLabel = nullptr;
    Label* partsLabel = nullptr;
    Label* levelLabel = nullptr;
    Label* experienceLabel = nullptr;
    Panel* experienceFill = nullptr;
    Button* settingsButton = nullptr;
    Button* statisticsButton = nullptr;

  private:
    // The counters and the bar at the values shown now.
    void Show();

    double shownCoins = 0, targetCoins = 0;
    double shownParts = 0, targetParts = 0;
    double shownExperience = 0, targetExperience = 0;
    bool filled = false; // the first fill shows the values as they are
    std::vector<Connection> connections;
};
