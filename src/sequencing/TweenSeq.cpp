#include "sequencing/TweenSeq.h"

#include <algorithm>

struct TweenSeq::State {
    std::vector<TweenStep> seqL;
    // The steps of the pass in progress, taken at Start, so steps added or removed meanwhile
    // apply from the next Start on.
    std::vector<TweenStep> callBackL;
    TweenCallback complCallBack;
    bool cycle = false; // the end of a pass starts the next one
    bool breakSeq = false;
    bool isComplete = false;
};

TweenSeq::TweenSeq() : state(std::make_shared<State>()) {}

TweenStep TweenSeq::Add(TweenAction tweenAction) {
    if (!tweenAction) return nullptr;
    auto step = std::make_shared<const TweenAction>(std::move(tweenAction));
    state->seqL.push_back(step);
    return step;
}

void TweenSeq::Add(TweenStep tweenAction) {
    if (tweenAction && *tweenAction) state->seqL.push_back(std::move(tweenAction));
}

void TweenSeq::Remove(const TweenStep& tweenAction) {
    auto& steps = state->seqL;
    auto it = std::find(steps.begin(), steps.end(), tweenAction);
    if (it != steps.end()) steps.erase(it);
}

void TweenSeq::Clear() {
    state->seqL.clear();
    state->callBackL.clear();
}

void TweenSeq::OnComplete(TweenCallback complCallBack) {
    state->complCallBack = std::move(complCallBack);
}

void TweenSeq::Start() {
    state->breakSeq = false;
    state->isComplete = false;
    state->cycle = false;
    if (state->seqL.empty()) {
        state->isComplete = true;
        if (auto done = state->complCallBack) done();
        return;
    }
    state->callBackL = state->seqL;
    RunStep(state, 0);
}

void TweenSeq::StartCycle() {
    // An empty cycle would restart itself forever within this call.
    if (state->breakSeq || state->seqL.empty()) return;
    state->cycle = true;
    state->callBackL = state->seqL;
    RunStep(state, 0);
}

void TweenSeq::Break() {
    state->breakSeq = true;
    state->callBackL.clear();
    state->seqL.clear();
    state->isComplete = true;
}

bool TweenSeq::IsComplete() const {
    return state->isComplete;
}

size_t TweenSeq::Count() const {
    return state->seqL.size();
}

void TweenSeq::RunStep(const std::shared_ptr<State>& state, size_t k) {
    if (state->breakSeq || k >= state->callBackL.size()) return;
    // Held here: the step may break or clear its own sequence while it runs.
    TweenStep step = state->callBackL[k];
    (*step)([state, k] { StepEnded(state, k); });
}

void TweenSeq::StepEnded(const std::shared_ptr<State>& state, size_t k) {
    if (state->breakSeq) return;
    const size_t n = state->callBackL.size();
    if (k + 1 < n) {
        RunStep(state, k + 1);
        return;
    }
    // A chain cleared while this step ran has no end to reach.
    if (k + 1 > n) return;
    if (state->cycle)
        RunStep(state, 0);
    else
        state->isComplete = true;
    if (state->breakSeq) return;
    if (auto done = state->complCallBack) done();
}
