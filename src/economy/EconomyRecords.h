#pragma once

#include <string>
#include <vector>

// The authored tables of the economy (read-only at run time). Row L + 1 of a level table holds
// what going from level L to L + 1 costs and takes, and the values at that level; row 0 is the
// starting state (for a plant, its purchase price and level requirement).

struct StorageLevel {
    int coins = 0;
    int parts = 0;
    float volume = 0;
    int updateTimeToNextLevel = 0;
    int forceUpdateDiamonds = 0;
};

// One processing rule of a plant: a block of the input kind becomes one piece of the output kind.
struct ProcessingBlockData {
    int inputID = 0;
    int outputID = 0;
    float fullProcessingTime = 0; // seconds at speed 1
};

struct PlantLevel {
    int coins = 0;
    int parts = 0;
    float speed = 1;
    int maxQueueLength = 1;
    int playerLevel = 0;
    int updateTimeToNextLevel = 0;
    int forceUpdateDiamonds = 0;
};

struct PlantSettings {
    int id = 0;
    std::string icon;
    bool initialBlocked = true;
    std::vector<PlantLevel> levels;
    std::vector<ProcessingBlockData> processingSupport;
    // Diamonds that deliver the whole queue at once.
    int forceProcessingPrice = 1;
};

struct ToolLevel {
    int coins = 0;
    int parts = 0;
    int maxForce = 1;
    int updateTimeToNextLevel = 0;
    int forceUpdateDiamonds = 0;
};

struct RepairData {
    int percent = 50; // share of the maximum force a parts repair gives back
    int parts = 0;    // what a parts repair costs
};

// The tool of one location.
struct ToolSettings {
    int location = 0;
    RepairData repairData;
    std::vector<ToolLevel> levels;
};

// Row `level` of a level table; null outside the table.
template <typename Row> [[nodiscard]] const Row* LevelRow(const std::vector<Row>& rows, int level) {
    if (level < 0 || level >= static_cast<int>(rows.size())) return nullptr;
    return &rows[static_cast<size_t>(level)];
}
