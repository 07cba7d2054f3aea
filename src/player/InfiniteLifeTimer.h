#pragma once

#include "platform/Event.h"
#include "platform/Node.h"
#include "platform/SingleInstance.h"
#include "player/LifeCountdown.h"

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

    // The running countdown: whether it works, the time left and its ticks.
    LifeCountdown countdown;

  private:
    void Begin();
    void TimePassedEventHandler();

    Connection startInfConnection;
};
