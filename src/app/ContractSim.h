#pragma once

#include "app/MapBot.h"
#include "app/SimRunner.h"
#include "platform/Json.h"

#include <iosfwd>
#include <string>
#include <vector>

// What `sortopolis sim --contracts N` saw.
struct ContractSimReport {
    int status = 0; // the game's exit status: not 0 when it could not start or save
    std::vector<ContractPlay> plays;
    std::vector<std::string> unknownWindows;
    std::string stopped;    // why the run ended before N contracts; empty when it played them all
    double gameSeconds = 0; // the wall clock from the first frame to the last, pauses included
};

// One profile (a new one, or the one in `dataDir`) plays `options.contracts` contracts from the
// map with the map bot, headless, on a wall clock that follows the frames and moves on by the
// pause between contracts. One line per contract goes to `out` as it ends.
[[nodiscard]] ContractSimReport RunContractSim(const SimOptions& options, std::ostream* out);

[[nodiscard]] std::string ContractLine(const ContractPlay& play);
// The totals and the win rate per difficulty level.
[[nodiscard]] std::string ContractSummary(const ContractSimReport& report);
[[nodiscard]] Json ContractReportJson(const ContractSimReport& report);
// Coins, level and storage over the contracts and the win rate per difficulty level, one picture.
[[nodiscard]] std::string ContractPlotSvg(const ContractSimReport& report);

// `sortopolis sim --contracts N`: runs, prints, writes the files asked for.
int RunContractSimCommand(const SimOptions& options);
