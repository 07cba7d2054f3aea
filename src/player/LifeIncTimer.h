#pragma once

#include "economy/GlobalTimer.h"
#include "platform/Event.h"
#include "platform/Node.h"
#include "platform/SingleInstance.h"

#include <memory>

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
    // (days, hours, minutes, seconds) until the next life; once a second while running.
    Event<int, int, int, float> TickRestDaysHourMinSecEvent;

    int lifeIncTime;
    int incIfLessThan;
    bool debug = false;
    bool IsWork = false;
    float RestDays = 0, RestHours = 0, RestMinutes = 0, RestSeconds = 0;

  private:
    // Starts a refill when one is due, stops the running one when lives are enough.
    void CheckTimer();
    void StartNewTimer();
    void Stop();
    void TimePassedEventHandler();

    std::shared_ptr<GlobalTimer> timer;
    Connection changeLifeConnection, startInfConnection, endInfConnection;
    Connection tickConnection, passedConnection;
};
