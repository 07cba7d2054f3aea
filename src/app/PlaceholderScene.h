#pragma once

#include "platform/Event.h"
#include "platform/Node.h"

#include <string>
#include <vector>

class Button;
class Label;

// Scene 0 until the map exists: the title, the language, the list of levels with the stars won on
// each (a level opens once the one before it is passed), a button that plays the next level, the
// lives with a video that gives one, and the banner. Escape quits.
class PlaceholderScene : public Node {
  public:
    PlaceholderScene() : Node("PlaceholderScene") {}

    void awake() override;
    void onDestroy() override;

    // The builder registered as scene 0.
    static void Build(Node& sceneRoot);

    // The first level not yet passed (the last one once all are).
    [[nodiscard]] static int NextLevel();

    // Lives a watched video gives.
    static constexpr int LifeVideoCount = 1;

  private:
    void BuildLevelList(Node& canvas);
    // The texts of the current language.
    void Localize();
    static void LifeVideo_Click();
    void PlayButton_Click();
    static void OpenLevel(int level);
    static std::string StarsText(int stars);

    Label* title = nullptr;
    Label* subtitle = nullptr;
    Button* playButton = nullptr;
    Label* livesLabel = nullptr;
    Button* lifeVideoButton = nullptr;
    Connection clickConnection;
    Connection lifeVideoConnection;
    Connection lifeConnection;
    Connection languageConnection;
    Connection backConnection;
    std::vector<Connection> levelConnections;
};
