#include "sequencing/ParallelTween.h"

ParallelTween::ParallelTween() : state(std::make_shared<State>()) {}

void ParallelTween::Add(TweenAction tA) {
    if (tA) Add(std::make_shared<const TweenAction>(std::move(tA)));
}

void ParallelTween::Add(TweenStep tA) {
    if (!tA || !*tA) return;
    state->seqL.push_back(std::move(tA));
    ++state->count;
}

void ParallelTween::Start(TweenCallback completeAction) {
    if (state->seqL.empty()) {
        if (completeAction) completeAction();
        return;
    }
    auto s = state;
    // Held by the continuations only, never by the group: a completion that holds its own group
    // then makes no cycle, and is released with the last continuation even when it never runs.
    // Every step gets a copy of the one continuation, which copies no closure.
    const auto done = std::make_shared<const TweenCallback>(std::move(completeAction));
    const TweenCallback continuation = [s, done] {
        if (++s->ended == s->count && *done) (*done)();
    };
    // The length is read again on every pass: a step may add another one.
    for (size_t i = 0; i < s->seqL.size(); ++i) {
        TweenStep step = s->seqL[i];
        (*step)(continuation);
    }
}

int ParallelTween::Count() const {
    return state->count;
}

int ParallelTween::Ended() const {
    return state->ended;
}
