#pragma once

#include "platform/Json.h"

#include <filesystem>
#include <string>
#include <vector>

class Button;

// The game's state as JSON, for replays, tests and bug reports: the scene, the wall clock, the
// board's cells with the kinds they hold and their screen positions, the possible moves, the
// header's counts, the open windows, the buttons that can be pressed and the profile's values.
// Reading it changes nothing, so a dump in a replay leaves the play as it was.
[[nodiscard]] Json DumpGameState();

// Every active button, the scene's, then the windows', also those scrolled out of a list or under
// a window (a bot scrolls to one and presses where it lies); the dump lists only the reachable.
[[nodiscard]] std::vector<Button*> PressableButtons();
// Whether the button is one of PressableButtons(), without listing them.
[[nodiscard]] bool Pressable(const Button& button);

// Writes DumpGameState() to the file; false, with `error` set, when it cannot be written.
[[nodiscard]] bool WriteGameState(const std::filesystem::path& path, std::string& error);
