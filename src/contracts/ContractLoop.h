#pragma once

#include "contracts/Location.h"

#include <memory>
#include <string>
#include <vector>

class GameConstructSet;
class Node;
class Tool;

// The economy's tool of a location as the board plays with it.
class ToolPlay : public PlayTool {
  public:
    explicit ToolPlay(std::shared_ptr<Tool> tool) : tool(std::move(tool)) {}
    [[nodiscard]] int Force() const override;
    [[nodiscard]] int MaxForce() const override;
    void AddForce(int count) override;
    [[nodiscard]] const std::shared_ptr<Tool>& Economy() const { return tool; }

  private:
    std::shared_ptr<Tool> tool;
};

// The shared managers of the contract loop and their content: the economy (garbage catalogue,
// storage and plants), the statistics and the level-up reactions under the persistent root, the
// locations' content, and the locations' ties to the storage and the tools. Made once; the map
// scene then builds its locations from Locations().
class ContractLoop {
  public:
    // False, with a message naming file and field, when content is bad.
    static bool Ensure(const GameConstructSet& levels, std::string& error);
    [[nodiscard]] static const std::vector<LocationSettings>& Locations();
    // Puts the map and its locations under `parent`.
    static void BuildMap(Node& parent);
    // Forgets the content and the ties (tests, a restart in the same process).
    static void Reset();
};
