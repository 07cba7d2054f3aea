/*
 * Holds one process-wide clock pointer, borrowed from the caller, and falls back to a lazily built
 * system clock.
 */
#include "platform/WallClock.h"

namespace {
SystemClock& DefaultClock() {
    static SystemClock clock;
    return clock;
}
WallClock*& Installed() {
    static WallClock* clock = nullptr;
    return clock;
}
} // namespace

WallClock& Clock() {
    auto* clock = Installed();
    return clock ? *clock : DefaultClock();
}

void SetClock(WallClock* clock) {
    Installed() = clock;
}
