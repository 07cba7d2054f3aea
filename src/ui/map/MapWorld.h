#pragma once

#include "play/PlayContext.h"

#include <memory>
#include <string>
#include <vector>

class Node;
class Tool;
struct EconomyContent;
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

// The economy and the contracts as the map scene plays them: their content read once, the
// long-lived managers (garbage catalogue, statistics, level-up reactions, storage with its plants)
// made under the persistent root, so plants keep working during a play, and the hooks through
// which the lower layers reach the windows, the GUI manager's queues and the analytics.
class MapWorld {
  public:
    // Makes whatever is missing; false with the file and the fault in `error` for bad content.
    static bool Ensure(std::string& error);
    // Destroys the managers and forgets the content (tests).
    static void Unload();

    [[nodiscard]] static std::shared_ptr<const EconomyContent> Economy();
    [[nodiscard]] static const std::vector<LocationSettings>& Locations();
    // Where the tools of the map's locations keep their upgrade timers: the map scene's root.
    static void SetToolsOwner(const std::shared_ptr<Node>& owner);
    // The tool behind a location's play tool; null when it has none.
    [[nodiscard]] static std::shared_ptr<Tool> ToolOf(const PlayTool* tool);

    // What the match scene plays: the contract launched last with its location's tool, or a
    // plain level when no contract was launched.
    [[nodiscard]] static PlayContext CurrentPlay();
};
