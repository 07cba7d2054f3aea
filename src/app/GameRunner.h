#pragma once

#include "app/CommandLine.h"

// Runs the game as the options say: opens the store and the log in the data folder, starts the
// engine, plays until quit (or for the asked number of frames) and saves. Returns the exit code.
int RunGame(const AppOptions& options);

// Registers the map as scene 0 and the board as scene 1 (tests of whole flows use it too).
void RegisterScenes();
