#pragma once

#include "platform/Event.h"

// The countdown of a timed match-3 level. It runs on game time, so it stops while the game is
// paused, and it is never stored. Update() is called every frame with the engine's game time.
class SessionTimer {
  public:
    // Created paused, with the first update pending.
    explicit SessionTimer(float secondsSpan);

    // Counts on, unless the time has already run out.
    void Start();
    void Pause() { pause = true; }
    void Restart();
    void Update(float gameTime);
    // More time while the countdown still runs (the extra-time booster); none after it ran out.
    void AddTimeSpan(float secondsSpan);
    [[nodiscard]] bool IsTimePassed() const { return passedTime >= InitTime; }
    [[nodiscard]] bool IsPaused() const { return pause; }

    Event<float> TickPassedFullSecondsEvent;
    Event<float> TickRestFullSecondsEvent;
    Event<int, int, int, float> TickPassedDaysHourMinSecEvent;
    Event<int, int, int, float> TickRestDaysHourMinSecEvent;
    Event<> TimePassedEvent;

    float InitTime = 0;
    float passedTime = 0;
    float passedTimeOld = 0;
    float lastTime = 0;
    bool pause = true;
    bool firstUpdate = true;
    int days = 0, hours = 0, minutes = 0;
    float seconds = 0;
    int rest_days = 0, rest_hours = 0, rest_minutes = 0;
    float rest_seconds = 0;
    float restTime = 0;

  private:
    void RecomputeSplit();
    void RaiseTicks();
};
