#include "board/objects/GridObject.h"

#include "sequencing/SimpleTween.h"
#include "sequencing/TweenSeq.h"

GridObject::~GridObject() = default;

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
    CancellTweensAndSequences();
}
