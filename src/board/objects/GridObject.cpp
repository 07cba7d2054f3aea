/*
 * Keeps a set of the living grid objects, filled by the constructor and emptied by the destructor,
 * and gives the default behaviour of the hooks, with tweens and sequences stopped on destruction.
 */
#include "board/objects/GridObject.h"

#include "sequencing/SimpleTween.h"
#include "sequencing/TweenSeq.h"

#include <unordered_set>

namespace {
// Never destroyed, so that objects outliving static destruction can still leave it.
std::unordered_set<const Node*>& Live() {
    static auto* live = new std::unordered_set<const Node*>();
    return *live;
}
} // namespace

GridObject::GridObject(std::string name) : Sprite(std::move(name)) {
    Live().insert(this);
}

GridObject::~GridObject() {
    Live().erase(this);
}

GridObject* GridObject::From(Node* node) {
    // The set is checked before the cast: only grid objects enter it, so the static_cast is valid
    // for a pointer found there.
    return node && Live().contains(node) ? static_cast<GridObject*>(node) : nullptr;
}

void GridObject::Hit(GridCell*, Action completeCallBack) {
    if (completeCallBack) completeCallBack();
}

void GridObject::CancellTweensAndSequences() {
    if (collectSequence) collectSequence->Break();
    if (hitDestroySeq) hitDestroySeq->Break();
    SimpleTween::Cancel(this, false);
}

void GridObject::SetToFront(bool) {}

void GridObject::SetLocalScale(float scale) {
    const Vec3 base = Parent() ? Parent()->localScale : Vec3{1, 1, 1};
    localScale = base * scale;
}

void GridObject::onDestroy() {
    // A virtual call, so sequences added by a derived class are broken too.
    CancellTweensAndSequences();
}
