#pragma once

#include "app/BoardBot.h"

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

// What `sortopolis sim` was asked to play.
struct SimOptions {
    int firstLevel = 0; // 1-based; 0: from the first level
    int lastLevel = 0;  // 1-based, inclusive; 0: to the last level
    int runs = 1;       // plays of each level
    std::uint32_t seed = 1;
    BotStrategy bot = BotStrategy::Greedy;
    int maxFrames = 30 * 60 * 10;  // per play: ten minutes of game time at 30 frames a second
    std::filesystem::path dataDir; // empty: a temporary folder, removed afterwards
    std::filesystem::path root;    // folder with assets/ and content/; empty: the built-in one
    // Contracts through the map instead of Training levels (0: levels).
    int contracts = 0;
    unsigned location = 0;      // only this location's contracts; 0: the newest open one
    int pauseSeconds = 600;     // the wall clock moves on this much between two contracts
    std::filesystem::path json; // the contracts and the totals as JSON
    std::filesystem::path plot; // coins, level and storage over the contracts, win rate per level (SVG)
};

enum class SimOutcome { Won, Lost, Stalled };

struct SimPlay {
    int level = 0; // 1-based
    int run = 0;   // 0-based
    SimOutcome outcome = SimOutcome::Stalled;
    int moves = 0;      // swaps the bot made
    int movesLimit = 0; // the level's moves; 0 on a time level
    int timeLimit = 0;  // seconds of a time level
    int frames = 0;
};

struct SimReport {
    bool loaded = false; // false: nothing was played, `error` says why
    std::string error;
    int levelCount = 0; // levels in the content
    std::vector<SimPlay> plays;
    std::string saveNotice; // what happened to a damaged save at start, if anything
    bool unsaved = false;   // the last changes could not be written to the save
};

// Plays every asked level `runs` times with the bot, headless, through the same input as a
// person, writing one line per play to `out` (when given) as it goes.
[[nodiscard]] SimReport RunSim(const SimOptions& options, std::ostream* out);

[[nodiscard]] const char* OutcomeName(SimOutcome outcome);
[[nodiscard]] std::string PlayLine(const SimPlay& play);
// Win rate and mean moves per level, then the totals.
[[nodiscard]] std::string SimSummary(const SimReport& report);

// `sortopolis sim`: runs, prints the lines and the summary; 1 only when the content fails to load.
int RunSimCommand(const SimOptions& options);
