#pragma once

#include "economy/EconomyRecords.h"
#include "economy/GarbageItem.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The authored data of the economy: the garbage catalogue (content/garbage.json), the storage's
// level table (content/storage.json), the plants (content/plants.json) and the tools of the
// locations (content/tools.json). Every field is checked; the first fault gives a message naming
// the file and the field, e.g.
//   content/plants.json: plants[2].processingSupport[0].inputID: 4321 is not in the garbage catalogue
// which the game shows before it stops. Nothing throws.
struct EconomyContent {
    std::vector<GarbageItem> garbage;
    std::vector<StorageLevel> storageLevels;
    std::vector<PlantSettings> plants;
    std::vector<ToolSettings> tools;

    // The tool table of a location; null when it has none.
    [[nodiscard]] const ToolSettings* ToolFor(int location) const;

    struct Result {
        std::shared_ptr<const EconomyContent> content; // null on failure
        std::string error;
        explicit operator bool() const { return content != nullptr; }
    };
    // `root` holds content/ and assets/.
    [[nodiscard]] static Result Load(const std::filesystem::path& root);

    // One file's text into `out`; the message of the first fault, empty when the text is good.
    // `fileName` is what the message names. Pictures are checked below `assetsRoot` unless it is
    // empty. Plants are checked against the garbage already read.
    [[nodiscard]] static std::string ReadGarbage(std::string_view text, std::string_view fileName,
                                                 const std::filesystem::path& assetsRoot,
                                                 EconomyContent& out);
    [[nodiscard]] static std::string ReadStorage(std::string_view text, std::string_view fileName,
                                                 EconomyContent& out);
    [[nodiscard]] static std::string ReadPlants(std::string_view text, std::string_view fileName,
                                                const std::filesystem::path& assetsRoot, EconomyContent& out);
    [[nodiscard]] static std::string ReadTools(std::string_view text, std::string_view fileName,
                                               EconomyContent& out);
};
