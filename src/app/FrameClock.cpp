#include "app/FrameClock.h"

WallTime FrameClock::Now() const {
    // In whole nanoseconds from the first frame, so a long play adds up no rounding per frame.
    const std::chrono::nanoseconds elapsed(frame * 1'000'000'000 / framesPerSecond);
    return start + moved + std::chrono::duration_cast<WallTime::duration>(elapsed);
}
