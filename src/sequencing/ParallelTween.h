#pragma once

#include "sequencing/TweenAction.h"

#include <memory>
#include <vector>

// Starts all its steps at once and reports completion when the last of them has called back,
// whichever that is. Used once: the counters are never reset, so a second Start of the same
// object does not report completion again.
//
// The continuations hold the group's counters, so a group that goes out of scope while its steps
// run (a local in the caller) still reports completion.
class ParallelTween {
  public:
    ParallelTween();

    // Appends a step; an empty one is ignored.
    void Add(TweenAction tA);
    void Add(TweenStep tA);
    // Starts every step in the order added; completeAction (may be empty) runs when all have
    // called back, at once when there are no steps.
    void Start(TweenCallback completeAction);

    [[nodiscard]] int Count() const;
    [[nodiscard]] int Ended() const;

  private:
    struct State {
        std::vector<TweenStep> seqL;
        int count = 0;
        int ended = 0;
    };
    std::shared_ptr<State> state;
};
