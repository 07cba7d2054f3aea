/*
 * Keeps the tween records in one static list and moves them forward in time. Value and Move both
 * go through Take, which makes sure a host exists and then rebuilds a free record or appends a new
 * one. The registered host hands each late update's time step to Pass, which updates the records
 * and may trim the list. The cancel overloads end up in CancelWhere, which collects the matching
 * running records before it cancels them.
 */
#include "sequencing/SimpleTween.h"

#include "platform/SceneManager.h"
#include "platform/Time.h"

#include <utility>

SimpleTween::~SimpleTween() {
    UnregisterInstance();
}

void SimpleTween::Create() {
    // With a host in place this returns before the clear, so running tweens survive the call that
    // Take makes for every new tween.
    if (Instance()) return;
    tweenObjects.clear();
    auto host = Node::Create<SimpleTween>(nullptr);
    SceneManager::Get().DontDestroyOnLoad(*host);
}

void SimpleTween::awake() {
    if (!RegisterInstance(this)) Destroy();
}

void SimpleTween::lateUpdate() {
    // A second host that failed to register must not advance the shared list, or tweens would move
    // twice in one frame.
    if (Instance() == this) Pass(Time::deltaTime());
}

void SimpleTween::onDestroy() {
    UnregisterInstance();
}

SimpleTweenObject& SimpleTween::Value(Node* object, float start, float end, float time) {
    SimpleTweenObject& tween = Take(object, STT::FloatTween, time);
    tween.SetValues(start, end);
    return tween;
}

SimpleTweenObject& SimpleTween::Value(Node* object, Vec3 start, Vec3 end, float time) {
    SimpleTweenObject& tween = Take(object, STT::Vector3Tween, time);
    tween.SetPositions(start, end);
    return tween;
}

SimpleTweenObject& SimpleTween::Move(Node* object, Vec3 startPosition, Vec3 endPosition, float time) {
    SimpleTweenObject& tween = Take(object, STT::Vector3TweenMove, time);
    tween.SetPositions(startPosition, endPosition);
    return tween;
}

// The first free record in list order is reused. Records are held by pointer, so the returned
// reference stays good when the list grows.
SimpleTweenObject& SimpleTween::Take(Node* object, STT kind, float time) {
    Create();
    SimpleTweenObject* record = nullptr;
    for (auto& r : tweenObjects)
        if (r->IsFree) {
            record = r.get();
            break;
        }
    if (!record) record = tweenObjects.emplace_back(std::make_shared<SimpleTweenObject>()).get();
    record->Init(object ? object->weak_from_this() : std::weak_ptr<Node>{}, kind, time);
    return *record;
}

template <typename Match>
void SimpleTween::CancelWhere(Match match, bool OnComplete, CancelCondition condition) {
    // Collected first: a callback of one cancel may start new tweens of the same object, which
    // are not cancelled, or rebuild a collected record, which then serves its new use.
    std::vector<std::pair<std::shared_ptr<SimpleTweenObject>, int>> found;
    // The ID is kept beside the record to recognise a reuse: if a callback rebuilds record 7 as
    // tween 12, the IDs differ below and the new tween is left alone.
    for (auto& r : tweenObjects)
        if (!r->IsFree && match(*r)) found.emplace_back(r, r->ID);
    for (auto& [record, id] : found)
        if (record->ID == id) record->Cancel(OnComplete, condition);
}

void SimpleTween::Cancel(Node* object, bool OnComplete, CancelCondition condition) {
    if (!object) return;
    const std::weak_ptr<Node> target = object->weak_from_this();
    // A node nobody shares has no identity to compare; it cannot own tweens either.
    const std::weak_ptr<Node> none;
    // Two weak pointers of which neither orders before the other share one owner. An empty target
    // would therefore match the tweens started with a null object, and cancel them all.
    if (!target.owner_before(none) && !none.owner_before(target)) return;
    CancelWhere([&](const SimpleTweenObject& r) { return r.IsOwnedBy(target); }, OnComplete, condition);
}

void SimpleTween::Cancel(int id, bool OnComplete, CancelCondition condition) {
    CancelWhere([id](const SimpleTweenObject& r) { return r.ID == id; }, OnComplete, condition);
}

void SimpleTween::Cancel(Node* object, bool OnComplete) {
    Cancel(object, OnComplete, CancelCondition::AsIs);
}

void SimpleTween::Cancel(int id, bool OnComplete) {
    Cancel(id, OnComplete, CancelCondition::AsIs);
}

void SimpleTween::ForceCancel(Node* object) {
    Cancel(object, false);
}

void SimpleTween::Pass(float dt) {
    const size_t length = tweenObjects.size();
    if (length == 0) return;
    long freeInd = -1;
    // Callbacks may append records (not advanced before the next pass) or clear the list.
    for (size_t i = 0; i < length && i < tweenObjects.size(); ++i) {
        if (tweenObjects[i]->IsFree) {
            freeInd = static_cast<long>(i);
            continue;
        }
        // This copy keeps the record alive while its callbacks run, even if one of them clears the
        // list.
        const std::shared_ptr<SimpleTweenObject> record = tweenObjects[i];
        record->Update(dt);
        if (record->IsFree) freeInd = static_cast<long>(i);
    }
    // The length is the one from before the pass. With 52 records, of which 3 and 40 were found
    // free, record 40 goes and 51 stay; with 50 none is removed.
    if (length <= KeptRecords || freeInd < 0) return;
    const auto at = static_cast<size_t>(freeInd);
    // A later callback of the pass may have taken that record for a new tween.
    if (at < tweenObjects.size() && tweenObjects[at]->IsFree)
        tweenObjects.erase(tweenObjects.begin() + freeInd);
}

void SimpleTween::Reset() {
    tweenObjects.clear();
}
