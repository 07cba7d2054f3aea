#pragma once

class Camera;
class Input;

// Moves the window's pending events into the input queue, translated to the game's events.
// Does nothing before SDL's event queue is started (opening a window starts it).
void PumpSdlEvents(Input& input, const Camera& camera);
