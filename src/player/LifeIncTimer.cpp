/*
 * Keeps one refill countdown in step with the profile: events about lives and infinite life lead
 * to CheckTimer() or Stop(), and an expired countdown adds a life, which comes back through the
 * change event. The countdown's IsWork flag tells whether a refill is running.
 */
#include "player/LifeIncTimer.h"

#include "platform/Log.h"
#include "player/MatchPlayer.h"

#include <algorithm>

// A refill lasts at least one second, whatever is passed in.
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
    countdown.Update();
}

void LifeIncTimer::CheckTimer() {
    auto* player = MatchPlayer::Instance();
    if (!player || player->HasInfiniteLife()) return;
    if (player->Life() < incIfLessThan) {
        // A refill under way is left alone, so losing another life does not restart its wait.
        if (!countdown.IsWork) StartNewTimer();
    } else if (countdown.IsWork) {
        if (debug) Log::Info("timer stop");
        Stop();
    }
}

void LifeIncTimer::StartNewTimer() {
    countdown.Start(timerName, lifeIncTime, [this] { TimePassedEventHandler(); });
}

void LifeIncTimer::Stop() {
    countdown.Stop();
    GlobalTimer::RemoveAllPrefs(timerName);
}

void LifeIncTimer::TimePassedEventHandler() {
    // The added life may already start the next refill through the change of lives.
    auto* player = MatchPlayer::Instance();
    if (player && player->Life() < incIfLessThan) player->AddLifes(1);
    TimePassedEvent.Raise();
    // Covers the case where no change event came; a refill already started by one is kept.
    CheckTimer();
}
