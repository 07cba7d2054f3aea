#pragma once

#include "platform/Event.h"
#include "platform/WallClock.h"

#include <cstdint>
#include <iosfwd>

class Engine;

// Writes a recording while the game is played: the seed and the start instant, then each input
// event with the frame that handles it, and at the end the last frame that ran. Every line is
// flushed at once, so a run that crashes leaves the input that led there.
class InputRecorder {
  public:
    InputRecorder(Engine& engine, std::ostream& out, std::uint32_t seed, WallTime start);
    ~InputRecorder();
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    // Writes the end line; nothing is recorded afterwards.
    void Finish();

  private:
    Engine& engine;
    std::ostream& out;
    Connection connection;
    Connection keys;
    bool finished = false;
};
