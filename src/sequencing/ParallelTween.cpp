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

void ParallelTween::Start(Action completeAction) {
    if (state->seqL.empty()) {
        if (completeAction) completeAction();
        return;
    }
    auto s = state;
    const Action continuation = [s, completeAction = std::move(completeAction)] {
        if (++s->ended == s->count && completeAction) completeAction();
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
