#pragma once

#include "platform/WallClock.h"

#include <chrono>
#include <cstdint>

// The wall clock of a recorded or replayed run: it starts at a given instant and moves on with
// the frames (and when a recording says so), so wall-clock timers run the same way each time the
// input is played.
class FrameClock final : public WallClock {
  public:
    FrameClock(WallTime start, int framesPerSecond)
        : start(start), framesPerSecond(framesPerSecond < 1 ? 1 : framesPerSecond) {}

    [[nodiscard]] WallTime Now() const override;
    // The frame now running.
    void SetFrame(std::int64_t number) { frame = number; }
    void Move(std::chrono::seconds offset) { moved += offset; }

  private:
    WallTime start;
    int framesPerSecond = 30;
    std::int64_t frame = 0;
    std::chrono::seconds moved{0};
};
