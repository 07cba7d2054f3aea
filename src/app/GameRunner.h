#pragma once

#include "app/CommandLine.h"

#include <functional>

class Engine;

// Runs the game as the options say: opens the store and the log in the data folder, starts the
// engine, plays until quit (or for the asked number of frames) and saves. With --record the input
// is written as it is handled; with --replay a recording drives the game instead of a player,
// both on a wall clock that moves with the frames. `loop`, when given, runs the frames in place of
// the engine's own loop and returns how many ran (tests play through it). Returns the exit code.
int RunGame(const AppOptions& options, const std::function<int(Engine&)>& loop = {});

// Shared game state that an earlier run in this process left behind (tests run several).
void ResetGameGlobals();

// Registers the map as scene 0 and the board as scene 1 (tests of whole flows use it too).
void RegisterScenes();
