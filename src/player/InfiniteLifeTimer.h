#pragma once

#include "economy/GlobalTimer.h"
#include "platform/Event.h"
#include "platform/Node.h"
#include "platform/SingleInstance.h"

#include <memory>

class MatchPlayer;

// Counts down an infinite life on the persisted "lifeinfinite" timer and ends it in the
// profile when it runs out. Starts after the profile (as its child or later).
class InfiniteLifeTimer : public Node, public SingleInstance<InfiniteLifeTimer> {
  public:
    InfiniteLifeTimer() : Node("InfiniteLifeTimer") {}
    ~InfiniteLifeTimer() override;

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    static constexpr const char* timerName = "lifeinfinite";

    // (days, hours, minutes, seconds) of infinite life left; once a second while running.
    Event<int, int, int, float> TickRestDaysHourMinSecEvent;

    bool IsWork = false;
    float RestDays = 0, RestHours = 0, RestMinutes = 0, RestSeconds = 0;

  private:
    void Begin();
    void TimePassedEventHandler();

    std::shared_ptr<GlobalTimer> timer;
    Connection startInfConnection, tickConnection, passedConnection;
};
