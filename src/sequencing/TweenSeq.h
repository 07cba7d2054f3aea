#pragma once

#include "sequencing/TweenAction.h"

#include <memory>
#include <vector>

// Runs steps one after another: the next step starts inside the continuation call of the previous
// one, so steps that call back at once all run within Start. Nothing is deferred to a later frame.
//
// The running chain holds the sequence's state, so a sequence dropped by its holder while a step
// is still running finishes normally. Steps and callbacks stay alive until the sequence is cleared,
// broken or dropped; a step or callback that captures the sequence itself keeps it alive for good.
class TweenSeq {
  public:
    TweenSeq();

    // Appends a step and returns it as the handle Remove takes. An empty step is ignored (null).
    TweenStep Add(TweenAction tweenAction);
    void Add(TweenStep tweenAction);
    // Removes the first occurrence of that same step object; nothing when absent.
    void Remove(const TweenStep& tweenAction);
    // Empties the steps and the running chain; a step still running then leads nowhere.
    void Clear();
    // Sets (replaces) the completion callback.
    void OnComplete(TweenCallback complCallBack);

    // Runs the steps once, in the order added. With no steps it is complete at once and the
    // completion callback runs before Start returns.
    void Start();
    // Runs the steps pass after pass until Break; the completion callback runs after every pass,
    // once the next pass has been started. Does nothing on a broken or empty sequence.
    void StartCycle();
    // Stops at once: drops every step, marks the sequence complete; a step that calls back later
    // starts nothing and the completion callback is not called.
    void Break();

    // True once the last step has called back, after Break, or after starting an empty sequence.
    [[nodiscard]] bool IsComplete() const;
    [[nodiscard]] size_t Count() const;

  private:
    struct State;
    static void RunStep(const std::shared_ptr<State>& state, size_t k);
    static void StepEnded(const std::shared_ptr<State>& state, size_t k);

    std::shared_ptr<State> state;
};
