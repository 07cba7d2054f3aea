#pragma once

#include <memory>
#include <string>

class PlayTool;
class Tool;

// The contract loop as the map scene plays it: the loop's managers and content (ContractLoop),
// and the hooks through which the lower layers open the map's windows and reach the GUI
// manager's queues.
class MapWorld {
  public:
    // Makes whatever is missing; false with the file and the fault in `error` for bad content.
    static bool Ensure(std::string& error);
    // Forgets the loop's content and ties (tests).
    static void Unload();

    // The tool behind a location's play tool; null when it has none.
    [[nodiscard]] static std::shared_ptr<Tool> ToolOf(const PlayTool* tool);
};
