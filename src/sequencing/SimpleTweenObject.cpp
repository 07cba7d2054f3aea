/*
 * Runs a single tween from Init through repeated updates to its end or cancellation. Update counts
 * down the delay, advances the time, lets UpdateValue compute and report the value, and at the end
 * runs the completions and then restarts or frees the record. User callbacks may re-enter the
 * record at any of these points, so they are moved out before they run, and the ID taken
 * beforehand is checked afterwards. Init leaves the start and end values of the former use in
 * place, so SetValues or SetPositions must follow it.
 */
#include "sequencing/SimpleTweenObject.h"

#include <algorithm>
#include <utility>

void SimpleTweenObject::Init(std::weak_ptr<Node> object, STT kind, float time) {
    owner = std::move(object);
    // A new ID makes Running false for an update still on the stack from the former use, which
    // then stops touching the record.
    ID = ++lastID;
    stt = kind;
    tweenTime = time;
    easeAnim = EaseAnim::EaseLinear;
    EaseFunc = GetEaseFunction(easeAnim);
    completeCallBack.clear();
    UpdateCallBack = nullptr;
    UpdateCallBackV3 = nullptr;
    currTime = 0;
    delay = 0;
    IsFree = false;
    IsCycled = false;
    timeLeft = false;
}

void SimpleTweenObject::SetValues(float start, float end) {
    startValue = start;
    endValue = end;
    // The signed change is what the ease function scales: from 10 to 4 it is -6, while the minimum
    // is 4 and the maximum 10.
    dValue = end - start;
    currValue = start;
    minValue = std::min(start, end);
    maxValue = std::max(start, end);
}

void SimpleTweenObject::SetPositions(Vec3 start, Vec3 end) {
    startPosition = start;
    endPosition = end;
    dPosition = end - start;
    currPosition = start;
}

SimpleTweenObject& SimpleTweenObject::SetEase(EaseAnim ease) {
    easeAnim = ease;
    EaseFunc = GetEaseFunction(ease);
    return *this;
}

SimpleTweenObject& SimpleTweenObject::SetDelay(float seconds) {
    delay = seconds;
    return *this;
}

SimpleTweenObject& SimpleTweenObject::SetOnUpdate(TweenUpdate callBack) {
    UpdateCallBack = std::move(callBack);
    return *this;
}

SimpleTweenObject& SimpleTweenObject::SetOnUpdate(TweenUpdateV3 callBack) {
    UpdateCallBackV3 = std::move(callBack);
    return *this;
}

SimpleTweenObject& SimpleTweenObject::AddCompleteCallBack(TweenCallback callBack) {
    // Calling an empty callback throws, so none may enter the list that Update and Cancel run
    // through unchecked.
    if (callBack) completeCallBack.push_back(std::move(callBack));
    return *this;
}

SimpleTweenObject& SimpleTweenObject::SetCycled() {
    IsCycled = true;
    return *this;
}

SimpleTweenObject& SimpleTweenObject::Cancel(bool OnComplete) {
    return Cancel(OnComplete, CancelCondition::AsIs);
}

SimpleTweenObject& SimpleTweenObject::Cancel(bool OnComplete, CancelCondition condition) {
    if (IsFree) return *this;
    // Set before any callback runs, so a cancel of this record from inside one returns at once
    // instead of reporting again.
    IsFree = true;
    IsCycled = false;
    if (condition == CancelCondition::SetStartValue) {
        currValue = startValue;
        currPosition = startPosition;
    } else if (condition == CancelCondition::SetEndValue) {
        currValue = endValue;
        currPosition = endPosition;
    }
    // Everything is taken out first: once free, the record may be rebuilt by any callback below.
    const STT kind = stt;
    const float value = currValue;
    const Vec3 position = currPosition;
    const auto object = std::move(owner);
    const auto update = std::move(UpdateCallBack);
    const auto updateV3 = std::move(UpdateCallBackV3);
    const auto completions = std::move(completeCallBack);
    // This has to come before the callbacks: if one of them rebuilt the record, a later release
    // would wipe the owner and callbacks of the new tween.
    Release();

    if (kind == STT::FloatTween) {
        if (update) update(value);
    } else {
        if (kind == STT::Vector3TweenMove) {
            if (auto node = LockAlive(object)) node->SetPosition(position);
        }
        if (updateV3) updateV3(position);
    }
    if (OnComplete)
        for (auto& callBack : completions)
            callBack();
    return *this;
}

SimpleTweenObject& SimpleTweenObject::Cancel(bool OnComplete, float val) {
    if (IsFree) return *this;
    startValue = endValue = currValue = val;
    return Cancel(OnComplete, CancelCondition::AsIs);
}

SimpleTweenObject& SimpleTweenObject::Cancel(bool OnComplete, Vec3 val) {
    if (IsFree) return *this;
    currPosition = val;
    return Cancel(OnComplete, CancelCondition::AsIs);
}

void SimpleTweenObject::Update(float dt) {
    if (IsFree) return;
    // With a delay of 0.1 and a step of 0.25 the delay becomes -0.15 and the frame ends here; the
    // next frame starts counting from time 0.
    if (delay > 0) {
        delay -= dt;
        return;
    }
    currTime += dt;
    // Turns true when the elapsed time reaches the duration, so a duration of 0 finishes on the
    // first frame that is not spent on the delay.
    timeLeft = tweenTime <= currTime;
    const int use = ID;
    if (!UpdateValue(use) || !timeLeft) return;

    // Taken out while they run, so a cancel from one of them does not call them a second time.
    auto completions = std::move(completeCallBack);
    completeCallBack.clear();
    for (auto& callBack : completions)
        callBack();
    // A completion may have cancelled or rebuilt the record, and then neither the restart nor the
    // release below may touch it.
    if (!Running(use)) return;
    if (IsCycled) {
        // Completions added during the run go behind the old ones and first run at the end of the
        // next round: A and B with C added become A, B, C.
        for (auto& added : completeCallBack)
            completions.push_back(std::move(added));
        completeCallBack = std::move(completions);
        Restart();
    } else {
        // The record stays taken until its completions have run, so a tween started by one of them
        // gets another record. Completions added meanwhile are dropped here without a call.
        IsFree = true;
        Release();
        // The record keeps the list's room for its next use.
        completions.clear();
        completeCallBack.swap(completions);
    }
}

bool SimpleTweenObject::IsOwnedBy(const std::weak_ptr<Node>& object) const {
    // Compares the shared owner rather than the address, which still works after the node has
    // expired. Two empty pointers count as equal.
    return !owner.owner_before(object) && !object.owner_before(owner);
}

// Time past the end is dropped: a tween of 1 second that reached 1.02 starts again from 0. The
// delay is cleared too, so it applies to the first round only.
void SimpleTweenObject::Restart() {
    currValue = startValue;
    currPosition = startPosition;
    dValue = endValue - startValue;
    dPosition = endPosition - startPosition;
    currTime = 0;
    delay = 0;
    IsFree = false;
}

bool SimpleTweenObject::UpdateValue(int use) {
    if (stt == STT::FloatTween) {
        // The ease function returns the offset from the start: a linear tween from 10 to 20 is at
        // 15 halfway. The last frame takes the end value itself, so neither rounding nor a late
        // frame shows in it.
        currValue = timeLeft ? endValue : startValue + EaseFunc(currTime, dValue, tweenTime);
        if (!UpdateCallBack) return true;
        // Moved out while it runs: it may replace itself, or rebuild this record.
        auto callBack = std::move(UpdateCallBack);
        UpdateCallBack = nullptr;
        callBack(currValue);
        if (!Running(use)) return false;
        // The callback goes back only if it left the slot empty, so a replacement it set for
        // itself stays.
        if (!UpdateCallBack) UpdateCallBack = std::move(callBack);
        return true;
    }
    if (timeLeft) {
        currPosition = endPosition;
    } else {
        currPosition = {startPosition.x + EaseFunc(currTime, dPosition.x, tweenTime),
                        startPosition.y + EaseFunc(currTime, dPosition.y, tweenTime),
                        startPosition.z + EaseFunc(currTime, dPosition.z, tweenTime)};
    }
    // The owner is placed before the report, so the update callback already finds the node at its
    // new position.
    if (stt == STT::Vector3TweenMove) Place();
    if (!UpdateCallBackV3) return true;
    auto callBack = std::move(UpdateCallBackV3);
    UpdateCallBackV3 = nullptr;
    callBack(currPosition);
    if (!Running(use)) return false;
    if (!UpdateCallBackV3) UpdateCallBackV3 = std::move(callBack);
    return true;
}

void SimpleTweenObject::Place() const {
    if (auto node = LockAlive(owner)) node->SetPosition(currPosition);
}

// Values, times and the ID are left as they are and can still be read until the next Init.
void SimpleTweenObject::Release() {
    owner.reset();
    completeCallBack.clear();
    UpdateCallBack = nullptr;
    UpdateCallBackV3 = nullptr;
}
