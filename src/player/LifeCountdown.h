#pragma once

#include "economy/GlobalTimer.h"
#include "platform/Event.h"

#include <functional>
#include <memory>
#include <string>

// The running countdown of a life timer: one persisted GlobalTimer, the time left split into
// days … seconds, and the once-a-second notification of it.
class LifeCountdown {
  public:
    // Starts a new countdown of `seconds` under the timer name; onPassed runs when it expires.
    void Start(const std::string& timerName, long long seconds, std::function<void()> onPassed);
    // Forgets the running countdown (its stored instants stay).
    void Stop();
    void Update();

    // (days, hours, minutes, seconds) left; once a second while running.
    Event<int, int, int, float> TickRestDaysHourMinSecEvent;
    bool IsWork = false;
    float RestDays = 0, RestHours = 0, RestMinutes = 0, RestSeconds = 0;

  private:
    void SetRest(int d, int h, int m, float s);

    std::shared_ptr<GlobalTimer> timer;
    Connection tickConnection, passedConnection;
};
