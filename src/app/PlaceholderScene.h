#pragma once

#include "platform/Event.h"
#include "platform/Node.h"

#include <memory>
#include <string>
#include <vector>

class Button;
class Contract;
class Label;

// Scene 0 until the map exists: the title, the language, the player's balances and level, every
// location with its contracts (price, moves for three stars, what it asks for), each with a Play
// and a Refuse button, and Quick play, which launches what the map would. A Levels button switches
// to the plain list of levels with the stars won on each (a level opens once the one before it is
// passed); a button plays the next level. Below them the lives with a video that gives
// one, and the banner. Escape quits.
class PlaceholderScene : public Node {
  public:
    PlaceholderScene() : Node("PlaceholderScene") {}

    void awake() override;
    void update() override;
    void onDestroy() override;

    // The builder registered as scene 0.
    static void Build(Node& sceneRoot);

    // The first level not yet passed (the last one once all are).
    [[nodiscard]] static int NextLevel();

    // Lives a watched video gives.
    static constexpr int LifeVideoCount = 1;

    // Shows the contracts (the default) or the plain level list.
    void ShowLevels(bool levels);
    // A contract's line: price, moves for three stars and what it asks for.
    [[nodiscard]] static std::string ContractText(const Contract& contract);

  private:
    void BuildLevelList(Node& canvas);
    void BuildContractList();
    // The texts of the current language.
    void Localize();
    static void LifeVideo_Click();
    void PlayButton_Click();
    static void QuickPlay_Click();
    static void OpenLevel(int level);
    static std::string StarsText(int stars);

    Label* title = nullptr;
    Label* subtitle = nullptr;
    Button* playButton = nullptr;
    Button* levelsButton = nullptr;
    Button* quickPlayButton = nullptr;
    Label* balancesLabel = nullptr;
    Label* livesLabel = nullptr;
    Button* lifeVideoButton = nullptr;
    Connection clickConnection;
    Connection lifeVideoConnection;
    Connection lifeConnection;
    Connection languageConnection;
    Connection backConnection;
    Connection levelsConnection;
    Connection quickPlayConnection;
    std::vector<Connection> levelConnections;
    std::vector<Connection> locationConnections;
    std::vector<Connection> contractConnections;
    std::weak_ptr<Node> levelList;
    std::weak_ptr<Node> contractList;
    bool showingLevels = false;
    // The contract list changed: it is rebuilt at the next frame, never from inside a button
    // of its own.
    bool listDirty = false;
};
