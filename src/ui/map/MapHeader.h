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
    void onDestroy() override;

    // Every display from the profile.
    void Refresh();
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
    std::vector<Connection> connections;
};
