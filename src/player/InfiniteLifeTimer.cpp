#include "player/InfiniteLifeTimer.h"

#include "platform/Log.h"
#include "player/MatchPlayer.h"

#include <chrono>

InfiniteLifeTimer::~InfiniteLifeTimer() = default;

void InfiniteLifeTimer::awake() {
    if (!RegisterInstance(this)) Destroy();
}

void InfiniteLifeTimer::onDestroy() {
    UnregisterInstance();
}

void InfiniteLifeTimer::start() {
    auto* player = MatchPlayer::Instance();
    if (!player) {
        Log::Info("InfiniteLifeTimer: no player profile");
        return;
    }
    startInfConnection = player->StartInfiniteLifeEvent.Subscribe([this] { Begin(); });
    Begin();
}

void InfiniteLifeTimer::update() {
    if (!IsWork || !timer) return;
    auto running = timer;
    running->Update();
}

void InfiniteLifeTimer::Begin() {
    auto* player = MatchPlayer::Instance();
    if (!player || !player->HasInfiniteLife()) return;
    // Whole seconds rounded up, so the countdown never ends before the stored end instant.
    const auto rest = std::chrono::ceil<std::chrono::seconds>(player->GetInfLifeTimeRest()).count();
    const auto d = rest / 86400, h = rest % 86400 / 3600, m = rest % 3600 / 60, s = rest % 60;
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

void InfiniteLifeTimer::TimePassedEventHandler() {
    IsWork = false;
    timer.reset();
    auto* player = MatchPlayer::Instance();
    if (!player) return;
    // Should the stored end still lie ahead by a hair, the countdown decides: the end is
    // written as now before the lives come back.
    if (player->HasInfiniteLife())
        player->CleanInfiniteLife();
    else
        player->EndInfiniteLife();
}
