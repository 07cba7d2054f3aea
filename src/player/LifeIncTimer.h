#pragma once

#include "platform/Event.h"
#include "platform/Node.h"
#include "platform/SingleInstance.h"
#include "player/LifeCountdown.h"

class MatchPlayer;

// Refills lives: one life every lifeIncTime seconds while the player has fewer than
// incIfLessThan lives and no infinite life. Each refill is a new "lifeinc" timer: a refill in
// progress is not resumed after a restart. Starts after the profile (as its child or later).
class LifeIncTimer : public Node, public SingleInstance<LifeIncTimer> {
  public:
    explicit LifeIncTimer(int lifeIncTime = 1800, int incIfLessThan = 5);
    ~LifeIncTimer() override;

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    static constexpr const char* timerName = "lifeinc";

    // Raised when a refill timer expires.
    Event<> TimePassedEvent;

    int lifeIncTime;
    int incIfLessThan;
    bool debug = false;
    // The running countdown: whether it works, the time left and its ticks.
    LifeCountdown countdown;

  private:
    // Starts a refill when one is due, stops the running one when lives are enough.
    void CheckTimer();
    void StartNewTimer();
    void Stop();
    void TimePassedEventHandler();

    Connection changeLifeConnection, startInfConnection, endInfConnection;
};
