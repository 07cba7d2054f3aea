#pragma once

#include "app/SimRunner.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

// What the player (or a script) asked for on the command line.
struct AppOptions {
    std::filesystem::path dataDir; // the store and the log live here
    std::string lang;              // language code, empty: the saved or the system's choice
    bool headless = false;
    int frames = 0; // quit after this many frames; 0: run until closed
    std::filesystem::path screenshot;
    std::optional<std::uint32_t> seed;
    std::filesystem::path root;    // folder with assets/ and content/; empty: the built-in one
    std::filesystem::path record;  // write the input of this run here
    std::filesystem::path replay;  // play this recording; dataDir is empty unless asked for
    std::optional<SimOptions> sim; // the `sim` subcommand: the bot plays levels instead
    // A simulated profile: without a data folder it lives in a scratch folder that goes with the
    // run, so it writes no log and its save neither syncs nor keeps backups.
    bool throwaway = false;
};

struct CommandLineResult {
    std::optional<AppOptions> options; // none: print message (help, or what was wrong) and stop
                                       // with exitCode
    int exitCode = 0;
    std::string message;
};

[[nodiscard]] CommandLineResult ParseCommandLine(int argc, const char* const* argv);

// $XDG_DATA_HOME/sortopolis, else ~/.local/share/sortopolis, else ./sortopolis-data.
[[nodiscard]] std::filesystem::path DefaultDataDir();

// "90s", "10m", "2h", "1d" in seconds (at most a year); none when it is not such a time.
[[nodiscard]] std::optional<int> ParseDuration(const std::string& text);

// "A-B" (1-based, A <= B) into first and last; false when it is not such a range.
[[nodiscard]] bool ParseLevelRange(const std::string& text, int& first, int& last);
