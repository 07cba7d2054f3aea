#include "player/LifeIncTimer.h"

#include "platform/Log.h"
#include "player/MatchPlayer.h"

#include <algorithm>

LifeIncTimer::LifeIncTimer(int lifeIncTime, int incIfLessThan)
    : Node("LifeIncTimer"), lifeIncTime(std::max(1, lifeIncTime)), incIfLessThan(incIfLessThan) {}

LifeIncTimer::~LifeIncTimer() = default;

void LifeIncTimer::awake() {
    if (!RegisterInstance(this)) Destroy();
}

void LifeIncTimer::onDestroy() {
    UnregisterInstance();
}

void LifeIncTimer::start() {
    auto* player = MatchPlayer::Instance();
    if (!player) {
        Log::Info("LifeIncTimer: no player profile");
        return;
    }
    changeLifeConnection = player->ChangeLifeEvent.Subscribe([this](int) { CheckTimer(); });
    startInfConnection = player->StartInfiniteLifeEvent.Subscribe([this] { Stop(); });
    endInfConnection = player->EndInfiniteLifeEvent.Subscribe([this] { CheckTimer(); });
    // A refill left from an earlier run is never resumed.
    GlobalTimer::RemoveAllPrefs(timerName);
    CheckTimer();
}

void LifeIncTimer::update() {
    if (!IsWork || !timer) return;
    auto running = timer;
    running->Update();
}

void LifeIncTimer::CheckTimer() {
    auto* player = MatchPlayer::Instance();
    if (!player || player->HasInfiniteLife()) return;
    if (player->Life() < incIfLessThan) {
        if (!IsWork) StartNewTimer();
    } else if (IsWork) {
        if (debug) Log::Info("timer stop");
        Stop();
    }
}

void LifeIncTimer::StartNewTimer() {
    const int d = lifeIncTime / 86400, h = lifeIncTime % 86400 / 3600, m = lifeIncTime % 3600 / 60,
              s = lifeIncTime % 60;
    tickConnection.Reset();
    passedConnection.Reset();
    timer = std::make_shared<GlobalTimer>(timerName, static_cast<float>(d), static_cast<float>(h),
                                          static_cast<float>(m), static_cast<float>(s));
    tickConnection = timer->TickRestDaysHourMinSecEvent.Subscribe([this](int dd, int hh, int mm, float ss) {
        RestDays = static_cast<float>(dd);
        RestHours = static_cast<float>(hh);
        RestMinutes = static_cast<float>(mm);
        RestSeconds = ss;
        TickRestDaysHourMinSecEvent.Raise(dd, hh, mm, ss);
    });
    passedConnection = timer->TimePassedEvent.Subscribe([this](double, double) { TimePassedEventHandler(); });
    IsWork = true;
    RestDays = static_cast<float>(d);
    RestHours = static_cast<float>(h);
    RestMinutes = static_cast<float>(m);
    RestSeconds = static_cast<float>(s);
}

void LifeIncTimer::Stop() {
    IsWork = false;
    tickConnection.Reset();
    passedConnection.Reset();
    timer.reset();
    GlobalTimer::RemoveAllPrefs(timerName);
    RestDays = RestHours = RestMinutes = RestSeconds = 0;
}

void LifeIncTimer::TimePassedEventHandler() {
    IsWork = false;
    timer.reset();
    // The added life may already start the next refill through the change of lives.
    auto* player = MatchPlayer::Instance();
    if (player && player->Life() < incIfLessThan) player->AddLifes(1);
    TimePassedEvent.Raise();
    CheckTimer();
}
