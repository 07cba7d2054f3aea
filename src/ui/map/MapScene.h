#pragma once

#include "platform/Event.h"
#include "platform/Node.h"

#include <memory>
#include <vector>

class Button;
class Canvas;
class Location;
class LocationView;
class LocationsMap;
class MapHeader;
class UiElement;

// Scene 0: the map of locations. A drawn overview with one button per location (greyed and
// locked while blocked), the header, the bottom bar (storage, plants, quick play, training
// levels), the back and upgrade buttons, and the open location's panel. The camera flies to a
// location and back. At the start of a run the logo fades first, then the first-start tutorial.
class MapScene : public Node {
  public:
    MapScene() : Node("MapScene") {}

    void awake() override;
    void update() override;
    void onDestroy() override;

    // The builder registered as scene 0.
    static void Build(Node& sceneRoot);
    static constexpr int Index = 0;
    // The logo shows once per run; tests turn it off.
    static inline bool ShowLogo = true;

    // The buttons' actions.
    void Location_Click(const std::shared_ptr<Location>& location);
    void Back_Click();
    void QuickPlay_Click();
    void Storage_Click();
    void Plants_Click();
    void Upgrade_Click();
    void Training_Click();

    [[nodiscard]] LocationView* OpenLocation() const { return locationView; }
    [[nodiscard]] static MapScene* Instance();

    MapHeader* header = nullptr;
    Button* quickPlayButton = nullptr;
    Button* storageButton = nullptr;
    Button* plantsButton = nullptr;
    Button* trainingButton = nullptr;
    Button* backButton = nullptr;
    Button* upgradeButton = nullptr;
    std::vector<Button*> locationButtons;

  private:
    void BuildOverview();
    void BuildBar(Canvas& hud);
    void ShowLocationPanel(const std::shared_ptr<Location>& location);
    void CloseLocationPanel();
    void PlaceLocationButtons();
    // The tutorial's hand on the map: its next step, once the one before is done.
    void UpdateTutorial();
    void Localize();

    LocationsMap* map = nullptr;
    Canvas* hud = nullptr;
    Canvas* panels = nullptr;
    LocationView* locationView = nullptr;
    UiElement* logo = nullptr;
    float logoTime = 0;
    float shownTime = 0;
    std::vector<std::weak_ptr<Location>> locations;
    std::vector<Connection> connections;
};
