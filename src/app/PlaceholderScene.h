#pragma once

#include "platform/Event.h"
#include "platform/Node.h"

#include <string>
#include <vector>

// Scene 0 until the map exists: the title, the list of levels with the stars won on each (a
// level opens once the one before it is passed) and a button that plays the next level.
// Escape quits.
class PlaceholderScene : public Node {
  public:
    PlaceholderScene() : Node("PlaceholderScene") {}

    void awake() override;

    // The builder registered as scene 0.
    static void Build(Node& sceneRoot);

    // The first level not yet passed (the last one once all are).
    [[nodiscard]] static int NextLevel();

  private:
    void BuildLevelList(Node& canvas);
    void PlayButton_Click();
    static void OpenLevel(int level);
    static std::string StarsText(int stars);

    Connection clickConnection;
    Connection backConnection;
    std::vector<Connection> levelConnections;
};
