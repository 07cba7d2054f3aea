#pragma once

#include "platform/Node.h"
#include "platform/SingleInstance.h"
#include "platform/Vec.h"
#include "sequencing/SimpleTweenObject.h"

#include <memory>
#include <vector>

// The game's tween engine: numbers, vectors and moves of scene objects over game time. All tweens
// live in one shared list of pooled records, advanced once per frame by the host node "SimpleTween",
// which is created on first use and kept across scene changes. With the time scale at 0 (pause)
// no tween advances.
//
// A new tween first advances in the next pass. Each tween belongs to an owner object (may be
// null), through which cancelling by object finds it; a move places its owner while the owner
// exists and keeps running, completions included, once it is gone.
class SimpleTween : public Node, public SingleInstance<SimpleTween> {
  public:
    SimpleTween() : Node("SimpleTween") {}
    ~SimpleTween() override;

    // Makes sure the host exists; a new host starts with an empty list.
    static void Create();

    // Starting tweens. The returned record is for chaining setters right away (see
    // SimpleTweenObject); its ID cancels it later.
    static SimpleTweenObject& Value(Node* object, float start, float end, float time);
    static SimpleTweenObject& Value(Node* object, Vec3 start, Vec3 end, float time);
    // The object's world position follows the tween.
    static SimpleTweenObject& Move(Node* object, Vec3 startPosition, Vec3 endPosition, float time);

    // Cancelling every running tween of an object, or the one with this ID. Values stay as they
    // are unless a condition says otherwise; completions run when OnComplete is set.
    static void Cancel(Node* object, bool OnComplete);
    static void Cancel(int id, bool OnComplete);
    static void Cancel(Node* object, bool OnComplete, CancelCondition condition);
    static void Cancel(int id, bool OnComplete, CancelCondition condition);
    static void ForceCancel(Node* object);

    // One pass over all records by a game-time step. Afterwards, while the list holds more than
    // 50 records, the last record found free in the pass is removed: one per frame at most.
    static void Pass(float dt);

    [[nodiscard]] static const std::vector<std::shared_ptr<SimpleTweenObject>>& TweenObjects() {
        return tweenObjects;
    }
    // Drops every record (tests).
    static void Reset();

    void awake() override;
    void lateUpdate() override;
    void onDestroy() override;

    static constexpr size_t KeptRecords = 50;

  private:
    static SimpleTweenObject& Take(Node* object, STT kind, float time);
    template <typename Match>
    static void CancelWhere(Match match, bool OnComplete, CancelCondition condition);

    static inline std::vector<std::shared_ptr<SimpleTweenObject>> tweenObjects;
};
