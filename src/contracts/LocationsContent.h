#pragma once

#include "contracts/Location.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

class GameConstructSet;

// Reads the locations of the map from content/locations/*.json, in file-name order: number,
// plants and difficulty table of each. Every field is checked against the level list and the
// object catalogue; the first fault gives a message naming the file and the field, e.g.
//   content/locations/location_2.json: difficulty.difficults[3].elementsWeights: kind 1004 is missing
// which the game shows before it stops. Nothing throws.
class LocationsContent {
  public:
    struct Result {
        std::vector<LocationSettings> locations;
        std::string error;
        explicit operator bool() const { return error.empty(); }
    };

    [[nodiscard]] static Result Load(const std::filesystem::path& folder, const GameConstructSet& levels);
    // One file's text; `fileName` is what the messages name.
    [[nodiscard]] static std::optional<LocationSettings> Read(std::string_view text,
                                                              std::string_view fileName,
                                                              const GameConstructSet& levels,
                                                              std::string& error);
};
