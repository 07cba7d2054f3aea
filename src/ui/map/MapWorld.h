#pragma once

#include "play/PlayContext.h"

#include <memory>
#include <string>
#include <vector>

class Node;
class Tool;
struct LocationSettings;

// The tool of a location as the board sees it: moves spend its force.
class LocationTool : public PlayTool {
  public:
    explicit LocationTool(std::shared_ptr<Tool> tool) : tool(std::move(tool)) {}
    [[nodiscard]] int Force() const override;
    [[nodiscard]] int MaxForce() const override;
    void AddForce(int count) override;
    [[nodiscard]] const std::shared_ptr<Tool>& Get() const { return tool; }

  private:
    std::shared_ptr<Tool> tool;
};

// The contracts as the map scene plays them, over the economy the match scene's services start:
// the locations read once, the statistics and the level-up reactions made under the persistent
// root, and the hooks through which the lower layers reach the map's windows and the GUI
// manager's queues.
class MapWorld {
  public:
    // Makes whatever is missing; false with the file and the fault in `error` for bad content.
    static bool Ensure(std::string& error);
    // Destroys the statistics and level-up reactions and forgets the locations (tests).
    static void Unload();

    [[nodiscard]] static const std::vector<LocationSettings>& Locations();
    // Where the tools of the map's locations keep their upgrade timers: the map scene's root.
    static void SetToolsOwner(const std::shared_ptr<Node>& owner);
    // The tool behind a location's play tool; null when it has none.
    [[nodiscard]] static std::shared_ptr<Tool> ToolOf(const PlayTool* tool);

    // What the match scene plays: the contract launched last with its location's tool, or a
    // plain level when no contract was launched.
    [[nodiscard]] static PlayContext CurrentPlay();
};
