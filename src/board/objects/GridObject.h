#pragma once

#include "platform/Event.h"
#include "platform/Sprite.h"

#include <climits>
#include <memory>
#include <string>

class GridCell;
class TweenSeq;

// Which slot of a cell an object takes.
enum class GridSlot {
    None,
    Match,
    Overlay,
    Underlay,
    Blocked,
    Falling,
    StaticMatchBomb,
    DynamicMatchBomb,
    DynamicClickBomb
};

// The common base of everything that stands on a cell: a sprite on the board with the hooks the
// board, the bombs and the boosters reach it through. Objects belong to a cell by being its
// children (a dynamic match bomb is a child of its piece).
class GridObject : public Sprite {
  public:
    explicit GridObject(std::string name = "GridObject");
    ~GridObject() override;

    // The node as a grid object, or none. Cheaper than a dynamic_cast: the board asks this of
    // every child of a cell many times per search.
    [[nodiscard]] static GridObject* From(Node* node);

    // Play hooks; the base hit only completes.
    virtual void Hit(GridCell* gCell, Action completeCallBack);
    // Breaks the collect and hit sequences and stops every tween running on the object.
    virtual void CancellTweensAndSequences();
    virtual void SetToFront(bool set);
    // The kind id; the smallest int stands for no kind.
    [[nodiscard]] virtual int GetID() const { return INT_MIN; }

    [[nodiscard]] virtual GridSlot Slot() const { return GridSlot::None; }
    [[nodiscard]] bool IsDynamic() const {
        const GridSlot s = Slot();
        return s == GridSlot::Match || s == GridSlot::DynamicClickBomb || s == GridSlot::Falling;
    }

    // Local scale = parent's local scale × scale (just scale without a parent).
    void SetLocalScale(float scale);
    [[nodiscard]] bool ReferenceEquals(const GridObject* other) const { return this == other; }
    [[nodiscard]] Sprite* SRenderer() { return this; }

    void onDestroy() override;

    std::shared_ptr<TweenSeq> collectSequence;
    std::shared_ptr<TweenSeq> hitDestroySeq;

  protected:
    // Applies the normal or front drawing layer.
    void ApplyOrder(bool front, int normal, int inFront) { sortingOrder = front ? inFront : normal; }
};
