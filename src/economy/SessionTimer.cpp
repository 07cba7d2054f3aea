/*
 * Counts game time up towards InitTime and reports both the passed and the remaining time. Each
 * Update adds the time since the previous call unless paused, raises the tick events when a whole
 * second has been reached, and raises TimePassedEvent at the end.
 */
#include "economy/SessionTimer.h"

#include <algorithm>
#include <cmath>

namespace {
// 93784 seconds split into 1 day, 2 hours, 3 minutes and 4 seconds.
void SplitInto(float p, int& d, int& h, int& m, float& s) {
    d = static_cast<int>(p / 86400);
    float rem = p - static_cast<float>(d) * 86400;
    h = static_cast<int>(rem / 3600);
    rem -= static_cast<float>(h) * 3600;
    m = static_cast<int>(rem / 60);
    s = rem - static_cast<float>(m) * 60;
}
} // namespace

SessionTimer::SessionTimer(float secondsSpan) : InitTime(std::max(0.0f, secondsSpan)) {
    restTime = InitTime;
}

void SessionTimer::Start() {
    if (passedTime < InitTime) pause = false;
}

// InitTime is kept, so time added by AddTimeSpan also counts in the next run.
void SessionTimer::Restart() {
    passedTime = 0;
    passedTimeOld = 0;
    pause = false;
    firstUpdate = true;
}

void SessionTimer::AddTimeSpan(float secondsSpan) {
    if (IsTimePassed()) return;
    InitTime += std::max(0.0f, secondsSpan);
}

void SessionTimer::Update(float gameTime) {
    if (firstUpdate) {
        firstUpdate = false;
        lastTime = gameTime;
        RecomputeSplit();
        RaiseTicks();
    }
    // Game time only moves forward; a reset of the engine's clock counts as no time.
    const float elapsed = std::max(0.0f, gameTime - lastTime);
    // Updated even while paused, so the paused stretch is not added on resuming.
    lastTime = gameTime;
    if (pause) return;
    passedTime += elapsed;
    if (passedTime - passedTimeOld >= 1) {
        // Cutting to whole seconds keeps ticks on second boundaries; a long frame from 0.9 to 3.4
        // raises one round, for second 3.
        passedTimeOld = std::trunc(passedTime);
        RecomputeSplit();
        RaiseTicks();
    }
    if (passedTime >= InitTime && !pause) {
        // Pausing first makes the event fire once and lets a handler call Restart without being
        // undone.
        pause = true;
        TimePassedEvent.Raise();
    }
}

void SessionTimer::RecomputeSplit() {
    SplitInto(passedTime, days, hours, minutes, seconds);
    restTime = std::max(0.0f, InitTime - passedTime);
    SplitInto(restTime, rest_days, rest_hours, rest_minutes, rest_seconds);
}

void SessionTimer::RaiseTicks() {
    TickPassedFullSecondsEvent.Raise(passedTimeOld);
    TickRestFullSecondsEvent.Raise(std::max(0.0f, InitTime - passedTimeOld));
    TickPassedDaysHourMinSecEvent.Raise(days, hours, minutes, seconds);
    TickRestDaysHourMinSecEvent.Raise(rest_days, rest_hours, rest_minutes, rest_seconds);
}
