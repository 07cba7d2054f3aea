#include "app/FrameClock.h"

WallTime FrameClock::Now() const {
    const std::chrono::duration<double> elapsed(static_cast<double>(frame) * frameSeconds);
    return start + moved + std::chrono::duration_cast<WallTime::duration>(elapsed);
}
