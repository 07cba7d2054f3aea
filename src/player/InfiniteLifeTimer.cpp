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
    countdown.Update();
}

void InfiniteLifeTimer::Begin() {
    auto* player = MatchPlayer::Instance();
    if (!player || !player->HasInfiniteLife()) return;
    // Whole seconds rounded up, so the countdown never ends before the stored end instant.
    const auto rest = std::chrono::ceil<std::chrono::seconds>(player->GetInfLifeTimeRest()).count();
    countdown.Start(timerName, rest, [this] { TimePassedEventHandler(); });
}

void InfiniteLifeTimer::TimePassedEventHandler() {
    auto* player = MatchPlayer::Instance();
    if (!player) return;
    // Should the stored end still lie ahead by a hair, the countdown decides: the end is
    // written as now before the lives come back.
    if (player->HasInfiniteLife())
        player->CleanInfiniteLife();
    else
        player->EndInfiniteLife();
}
