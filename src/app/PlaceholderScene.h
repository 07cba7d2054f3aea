#pragma once

#include "platform/Event.h"
#include "platform/Node.h"

#include <memory>
#include <string>
#include <vector>

class Contract;

// Scene 0 until the map exists: the title, the player's balances and level, and every unlocked
// location with its contracts (price, targets, moves for three stars), each with a Play and a
// Refuse button; Quick play launches what the map would. A Levels button switches to the plain
// list of levels with the stars won on each (a level opens once the one before it is passed).
// Escape quits.
class PlaceholderScene : public Node {
  public:
    PlaceholderScene() : Node("PlaceholderScene") {}

    void awake() override;
    void update() override;

    // The builder registered as scene 0.
    static void Build(Node& sceneRoot);

    // The first level not yet passed (the last one once all are).
    [[nodiscard]] static int NextLevel();

    // Shows the contracts (the default) or the plain level list.
    void ShowLevels(bool levels);
    // A contract's line: price, moves and what it asks for.
    [[nodiscard]] static std::string ContractText(const Contract& contract);

  private:
    void BuildLevelList(Node& canvas);
    void BuildContractList();
    void PlayButton_Click();
    static void OpenLevel(int level);
    static std::string StarsText(int stars);

    Connection clickConnection;
    Connection backConnection;
    Connection levelsConnection;
    std::vector<Connection> levelConnections;
    std::vector<Connection> locationConnections;
    std::vector<Connection> contractConnections;
    std::weak_ptr<Node> levelList;
    std::weak_ptr<Node> contractList;
    std::weak_ptr<Node> balances;
    bool showingLevels = false;
    bool listDirty = false;
};
