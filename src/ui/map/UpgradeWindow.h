#pragma once

#include "ui/map/MapPopup.h"

#include <memory>
#include <string>

class Plant;
class Tool;

// The upgrades on offer: the storage always, the open location's tool and the plant whose
// window is open when there are. Each panel shows what the next level brings, its price (in the
// warning colour where the player has less), the time it takes or is left, and while it runs the
// diamonds that finish it and the video that shortens it.
class UpgradeWindow : public MapPopup {
  public:
    UpgradeWindow(std::shared_ptr<Tool> tool, std::shared_ptr<Plant> plant);
    void awake() override;
    static void Open(std::shared_ptr<Tool> tool, std::shared_ptr<Plant> plant);

  protected:
    void Build(Node& content) override;

  private:
    // Keeps the panel's remaining time up to date without building it again.
    void FollowRest(Event<int, int, int, float>& tick, int panel);

    std::shared_ptr<Tool> tool;
    std::weak_ptr<Plant> plant;
};
