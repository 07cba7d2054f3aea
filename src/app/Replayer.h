#pragma once

#include "app/InputRecording.h"
#include "platform/Event.h"

#include <cstddef>
#include <cstdint>
#include <string>

class Engine;
class FrameClock;

// Plays a recording back into the engine, frame for frame: before each frame the clock moves
// and the frame's input events are queued, ahead of anything the window sends; after the frame
// its pictures and state dumps are written. The engine quits after the recording's last frame.
class Replayer {
  public:
    Replayer(Engine& engine, FrameClock& clock, InputRecording recording);
    ~Replayer();
    Replayer(const Replayer&) = delete;
    Replayer& operator=(const Replayer&) = delete;

    // What could not be written (pictures, dumps), one message a line; empty when all was.
    [[nodiscard]] const std::string& Errors() const { return errors; }

  private:
    void FrameStart(std::int64_t frame);
    void FrameEnd(std::int64_t frame);

    Engine& engine;
    FrameClock& clock;
    InputRecording recording;
    std::int64_t lastFrame = 0;
    size_t nextBefore = 0; // the next event to look at before a frame
    size_t nextAfter = 0;  // and after one
    std::string errors;
    Connection startConnection;
    Connection endConnection;
};
