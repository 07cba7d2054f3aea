#pragma once

class Camera;
class Input;

// Moves the window's pending events into the input queue, translated to the game's events.
// Does nothing when no window was opened.
void PumpSdlEvents(Input& input, const Camera& camera);
