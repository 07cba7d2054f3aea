/*
 * Sends a gust along a line of cells. CrossLine works out the start, end, scale and turn, places
 * the node under the board and passes the end point to Create, which runs a sequence of grow,
 * move, shrink and destroy. The steps hold the node weakly: a grow, move or shrink step that finds
 * it gone does not continue the sequence, so completeCallBack is then not called.
 */
#include "board/objects/Whirlwind.h"

#include "board/GridCell.h"
#include "board/MatchGrid.h"
#include "sequencing/SimpleTween.h"
#include "sequencing/TweenSeq.h"

namespace {
// A zero divisor gives a back, which keeps infinities out of the local scale.
float Ratio(float a, float b) {
    return b != 0 ? a / b : a;
}
} // namespace

std::shared_ptr<Node> Whirlwind::CrossLine(const CellArray<GridCell>& line, bool vertical,
                                           const Template& wind, Node* board) {
    GridCell* first = line[0];
    GridCell* last = line[line.Length - 1];
    if (!wind || !board || !first || !last) return nullptr;
    std::shared_ptr<Node> instance = wind();
    if (!instance) return nullptr;

    const Vec3 a = first->GetPosition();
    const Vec3 b = last->GetPosition();
    Vec3 dir = b - a;
    float length = dir.Magnitude();
    float pitch = MatchGrid::MaxDragDistance;
    // Without a second cell the pitch stays at MaxDragDistance.
    if (GridCell* second = line[1]) pitch = (second->GetPosition() - a).Magnitude();
    // First and last cell coincide when the length is 0, so the direction comes from the flag
    // instead: down or right.
    if (length > 0)
        dir = dir * (1 / length);
    else
        dir = vertical ? Vec3{0, -1, 0} : Vec3{1, 0, 0};

    board->AddChild(instance);
    const Vec3 cellScale = first->LossyScale();
    const Vec3 boardScale = board->LossyScale();
    // Dividing by the board's scale gives the child the cell's world scale: a cell at 0.5 under a
    // board at 2 gets 0.25.
    instance->localScale = {Ratio(cellScale.x, boardScale.x), Ratio(cellScale.y, boardScale.y), 1};
    if (vertical) instance->localRotation = -90;
    instance->SetPosition(a - dir * (3 * pitch));
    // Create reads the node's scale and position at once, so both must be set before this call.
    // With pitch 1 and cells from x = 0 to 4 the gust runs from -3 to 7 in 0.2 s.
    if (auto* w = dynamic_cast<Whirlwind*>(instance.get())) w->Create(b + dir * (3 * pitch), nullptr);
    return instance;
}

Template Whirlwind::DefaultTemplate() {
    return [] { return Node::Create<Whirlwind>(nullptr); };
}

void Whirlwind::Create(Vec3 endPosition, Action completeCallBack) {
    std::weak_ptr<Node> weak = weak_from_this();
    const Vec3 ownScale = localScale;
    const Vec3 start = GetPosition();
    const float distance = (endPosition - start).Magnitude();
    auto scaleTo = [weak, ownScale](float from, float to) {
        return [weak, ownScale, from, to](Action k) {
            auto self = LockAlive(weak);
            if (!self) return;
            SimpleTween::Value(self.get(), from, to, 0.15f)
                .SetOnUpdate([weak, ownScale](float v) {
                    if (auto s = LockAlive(weak))
                        s->localScale = {ownScale.x * v, ownScale.y * v, ownScale.z};
                })
                .AddCompleteCallBack(std::move(k));
        };
    };
    TweenSeq seq;
    seq.Add(scaleTo(0, 1));
    seq.Add([weak, start, endPosition, distance](Action k) {
        auto self = LockAlive(weak);
        if (!self) return;
        // Turning is added to the angle at the start of the move, so a column's -90° is kept.
        const float spin0 = self->localRotation;
        // The gust turns as it travels: a full turn every two units.
        SimpleTween::Move(self.get(), start, endPosition, 0.02f * distance)
            .SetOnUpdate([weak, start, spin0](Vec3 p) {
                if (auto s = LockAlive(weak)) s->localRotation = spin0 + 180 * (p - start).Magnitude();
            })
            .AddCompleteCallBack(std::move(k));
    });
    seq.Add(scaleTo(1, 0));
    seq.Add([weak, completeCallBack = std::move(completeCallBack)](Action k) {
        // The node is destroyed first, so the callback already finds it gone.
        if (auto self = LockAlive(weak)) self->Destroy();
        if (completeCallBack) completeCallBack();
        k();
    });
    // Zeroed only after ownScale was copied, and before the start, so the gust is not shown at
    // full size ahead of its growth.
    localScale = {0, 0, ownScale.z};
    seq.Start();
}

void Whirlwind::onDestroy() {
    SimpleTween::Cancel(this, false);
}
