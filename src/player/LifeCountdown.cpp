/*
 * Runs one GlobalTimer and mirrors its ticks into the public rest fields before passing them on.
 * The owner has to keep calling Update(); expiry clears the state first and then calls the owner's
 * callback, which may therefore start another countdown.
 */
#include "player/LifeCountdown.h"

void LifeCountdown::Start(const std::string& timerName, long long seconds, std::function<void()> onPassed) {
    // Splits the seconds by remainders: 93784 gives 1 day, 2 hours, 3 minutes and 4 seconds.
    const int d = static_cast<int>(seconds / 86400), h = static_cast<int>(seconds % 86400 / 3600),
              m = static_cast<int>(seconds % 3600 / 60), s = static_cast<int>(seconds % 60);
    tickConnection.Reset();
    passedConnection.Reset();
    timer = std::make_shared<GlobalTimer>(timerName, static_cast<float>(d), static_cast<float>(h),
                                          static_cast<float>(m), static_cast<float>(s));
    tickConnection = timer->TickRestDaysHourMinSecEvent.Subscribe([this](int dd, int hh, int mm, float ss) {
        SetRest(dd, hh, mm, ss);
        TickRestDaysHourMinSecEvent.Raise(dd, hh, mm, ss);
    });
    passedConnection = timer->TimePassedEvent.Subscribe([this, onPassed](double, double) {
        // Cleared before onPassed runs, so a Start() made inside it is not undone afterwards.
        IsWork = false;
        timer.reset();
        if (onPassed) onPassed();
    });
    IsWork = true;
    // Readers see the full time at once, without waiting for the first tick.
    SetRest(d, h, m, static_cast<float>(s));
}

void LifeCountdown::Stop() {
    IsWork = false;
    tickConnection.Reset();
    passedConnection.Reset();
    timer.reset();
    SetRest(0, 0, 0, 0);
}

void LifeCountdown::Update() {
    if (!IsWork || !timer) return;
    // The expiry handler drops the timer: keep it alive until its update returns.
    auto running = timer;
    running->Update();
}

void LifeCountdown::SetRest(int d, int h, int m, float s) {
    RestDays = static_cast<float>(d);
    RestHours = static_cast<float>(h);
    RestMinutes = static_cast<float>(m);
    RestSeconds = s;
}
