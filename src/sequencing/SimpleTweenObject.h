#pragma once

#include "platform/Event.h"
#include "platform/Node.h"
#include "platform/Vec.h"
#include "sequencing/EaseAnim.h"
#include "sequencing/TweenAction.h"

#include <memory>
#include <vector>

// What a tween drives: a number, a vector, or a vector that also places its owner.
enum class STT : int { FloatTween = 0, Vector3Tween = 1, Vector3TweenMove = 2 };

// What a tween reports on each frame: its value, or its vector.
using TweenUpdate = InlineFunction<void(float), 64>;
using TweenUpdateV3 = InlineFunction<void(Vec3), 64>;

// Where a cancelled tween leaves its value.
enum class CancelCondition : int { SetStartValue = 0, SetEndValue = 1, AsIs = 2 };

// One tween record of the engine. Records are pooled: a finished record is free and the next
// tween rebuilds it, taking a new ID. So hold a record only for chaining its setters right after
// it was started; keep its ID to cancel it later. Callbacks may start, cancel or rebuild tweens,
// this one included; a record that ended or was rebuilt meanwhile is left to its new use.
class SimpleTweenObject {
  public:
    // Rebuilds the record for a new use: linear, no delay, no callbacks, running.
    void Init(std::weak_ptr<Node> object, STT kind, float time);
    void SetValues(float start, float end);
    void SetPositions(Vec3 start, Vec3 end);

    // Setters, each returning the tween for chaining.
    SimpleTweenObject& SetEase(EaseAnim ease);
    SimpleTweenObject& SetDelay(float seconds);
    SimpleTweenObject& SetOnUpdate(TweenUpdate callBack);
    SimpleTweenObject& SetOnUpdate(TweenUpdateV3 callBack);
    // Adds to the callbacks already there; an empty one is ignored.
    SimpleTweenObject& AddCompleteCallBack(TweenCallback callBack);
    SimpleTweenObject& SetCycled();

    // Cancelling: nothing when already free. Otherwise the record becomes free, the value is set by
    // the condition, the current state is reported once through the update callback (a move also
    // places its owner), then the completions run when OnComplete is set.
    SimpleTweenObject& Cancel(bool OnComplete);
    SimpleTweenObject& Cancel(bool OnComplete, CancelCondition condition);
    // Start, end and current value become val, then cancel as is.
    SimpleTweenObject& Cancel(bool OnComplete, float val);
    // The current vector becomes val, then cancel as is.
    SimpleTweenObject& Cancel(bool OnComplete, Vec3 val);

    // One frame of the record. A delay consumes whole frames: the part of a frame past its end is
    // not carried over.
    void Update(float dt);

    // Whether the record belongs to this object (also once the object has expired).
    [[nodiscard]] bool IsOwnedBy(const std::weak_ptr<Node>& object) const;

    static inline int lastID = 0;

    std::weak_ptr<Node> owner;
    int ID = 0;
    EaseAnim easeAnim = EaseAnim::EaseLinear;
    bool IsFree = false;
    bool IsCycled = false;
    float startValue = 0;
    float endValue = 0;
    float dValue = 0;
    float currValue = 0;
    Vec3 startPosition;
    Vec3 endPosition;
    Vec3 dPosition;
    Vec3 currPosition;
    float tweenTime = 0;
    float currTime = 0;
    float delay = 0;
    std::vector<TweenCallback> completeCallBack;
    TweenUpdate UpdateCallBack;
    TweenUpdateV3 UpdateCallBackV3;
    EaseFunction EaseFunc = GetEaseFunction(EaseAnim::EaseLinear);
    float minValue = 0;
    float maxValue = 0;
    STT stt = STT::FloatTween;
    bool timeLeft = false;

  private:
    // True while the record still serves the use numbered `use` and runs.
    [[nodiscard]] bool Running(int use) const { return !IsFree && ID == use; }
    void Restart();
    // Computes the current value and reports it; false when a callback ended or rebuilt the record.
    bool UpdateValue(int use);
    void Place() const;
    // Drops what a free record no longer needs, releasing everything the callbacks captured.
    void Release();
};
