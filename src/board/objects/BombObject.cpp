/*
 * Plays a bomb's explosion and spreads it over cells. PlayLineAnimation handles the visible part,
 * while ExplodeOwnArea destroys the bomb and hands its area to the static ExplodeArea, which runs
 * ExplodeCell on each cell; a cell that holds a bomb is told to explode it, so chains unfold from
 * there. Completion actions are passed along from stage to stage, and a TweenSeq step lets the
 * next one start only by calling its continuation. Steps that run later hold weak references,
 * since bombs and cells may be gone by then.
 */
#include "board/objects/BombObject.h"

#include "board/GridCell.h"
#include "board/SortingOrder.h"
#include "board/objects/Creator.h"
#include "board/objects/MatchObject.h"
#include "board/objects/ObjectSteps.h"
#include "sequencing/ParallelTween.h"
#include "sequencing/SimpleTween.h"
#include "sequencing/TweenSeq.h"

namespace {
// The stretch of an explode animation: one instance spans 6 cells.
float Stretch(int cells) {
    // A span of 9 gives 1.5 and a span of 3 gives 0.5; a span of 0, from equal or missing ends,
    // leaves the size unchanged.
    return cells > 0 ? static_cast<float>(cells) / 6 : 1;
}
} // namespace

void BombObject::PlayExplodeAnimation(GridCell*, float, Action completeCallBack) {
    ObjectSteps::Complete(completeCallBack);
}

CellsGroup BombObject::GetExplodeArea(GridCell*) const {
    return {};
}

CellsGroup BombObject::DirectionArea(GridCell* gCell) const {
    CellsGroup area;
    if (!gCell) return area;
    const BombDir dir = GetBombDir();
    // Radial passes both tests, so the column's cells come before the row's. A missing column or
    // row adds nothing.
    if ((dir == BombDir::Vertical || dir == BombDir::Radial) && gCell->GColumn)
        area.AddRange(gCell->GColumn->GetDynamicArea());
    if ((dir == BombDir::Horizontal || dir == BombDir::Radial) && gCell->GRow)
        area.AddRange(gCell->GRow->GetDynamicArea());
    return area;
}

void BombObject::ExplodeArea(GridCell*, float, bool, bool, bool, bool, bool, Action completeCallBack) {
    ObjectSteps::Complete(completeCallBack);
}

void BombObject::CancellTweensAndSequences() {
    GridObject::CancellTweensAndSequences();
    // The explode sequence is kept apart from what the base class cancels, so it has to be broken
    // here.
    if (explodeSequence) explodeSequence->Break();
}

void BombObject::StartIddle(const BombObjectData* data, int sortingOrder) {
    if (data)
        Creator::InstantiateAnimTemplate(data->iddleAnimTemplate, this, GetPosition(), sortingOrder, false,
                                         nullptr);
}

void BombObject::PlayLineAnimation(GridCell* gCell, float delay, const BombObjectData* data, int sounds,
                                   Action completeCallBack) {
    // Completes even without a cell or record, so that a caller waiting for the animation is not
    // left hanging.
    if (!gCell || !data) return ObjectSteps::Complete(completeCallBack);
    std::weak_ptr<BombObject> weak = std::static_pointer_cast<BombObject>(shared_from_this());
    std::weak_ptr<Node> cellRef = gCell->weak_from_this();
    // Shared by the step that creates the animations and the later step that removes them.
    auto instances = std::make_shared<std::vector<std::weak_ptr<Node>>>();
    auto seq = std::make_shared<TweenSeq>();
    // Kept in the member so that CancellTweensAndSequences can reach the running sequence.
    explodeSequence = seq;

    if (delay > 0) seq->Add(ObjectSteps::Wait(weak, delay));
    seq->Add([data, sounds](Action k) {
        // The sounds are started together and not waited for; a count of 0 plays none.
        for (int i = 0; i < sounds; ++i)
            Creator::PlaySound(data->privateClip);
        k();
    });
    seq->Add([weak, cellRef, data, instances](Action k) {
        auto bomb = LockAlive(weak);
        auto cellNode = LockAlive(cellRef);
        // Returning without calling k stops the sequence here: neither the event nor the
        // completion follows.
        if (!bomb || !cellNode) return;
        auto* cell = static_cast<GridCell*>(cellNode.get());
        const BombDir dir = bomb->GetBombDir();
        const bool rowAnim = (dir == BombDir::Horizontal || dir == BombDir::Radial) && cell->GRow;
        const bool columnAnim = (dir == BombDir::Vertical || dir == BombDir::Radial) && cell->GColumn;
        // A radial bomb continues when its vertical half has played.
        if (rowAnim) {
            const auto* row = cell->GRow;
            const GridCell* left = row->GetLeftDynamic();
            const GridCell* right = row->GetRightDynamic();
            // Only one half may receive k, otherwise the next step would run twice; the row half
            // gets it when no column half follows.
            auto inst =
                Creator::InstantiateAnimTemplate(data->explodeAnimTemplate, cell, row->GetDynamicCenter(),
                                                 SortingOrder::MainExplode, false, columnAnim ? Action{} : k);
            if (inst) {
                // Left column 1 and right column 7 span 6, which keeps the scale at 1.
                inst->localScale.x *= Stretch(left && right ? right->Column - left->Column : 0);
                instances->push_back(inst);
            }
        }
        if (columnAnim) {
            const auto* column = cell->GColumn;
            const GridCell* top = column->GetTopDynamic();
            const GridCell* bottom = column->GetBottomDynamic();
            auto inst =
                Creator::InstantiateAnimTemplate(data->explodeAnimTemplate, cell, column->GetDynamicCenter(),
                                                 SortingOrder::MainExplode, false, k);
            if (inst) {
                // Top row 0 and bottom row 3 span 3, which halves the length.
                inst->localScale.x *= Stretch(top && bottom ? bottom->Row - top->Row : 0);
                // The animation is stretched along its x axis, so a quarter turn lays that axis
                // along the column.
                inst->localRotation += 90;
                instances->push_back(inst);
            }
        }
        // With no line to animate nobody else would call k, and the sequence would stop before its
        // completion.
        if (!rowAnim && !columnAnim) k();
    });
    seq->Add([weak, instances, completeCallBack = std::move(completeCallBack)](Action k) {
        // The instances were created with destroy set to false, so they stay until this step and
        // are removed together.
        for (auto& i : *instances)
            if (auto inst = LockAlive(i)) inst->Destroy();
        // The event needs a living bomb for its ID, while the completion below runs even if the
        // bomb is gone.
        if (auto bomb = LockAlive(weak)) bomb->TargetCollectEvent.Raise(bomb->GetID());
        ObjectSteps::Complete(completeCallBack);
        k();
    });
    seq->Start();
}

void BombObject::ExplodeOwnArea(GridCell* gCell, float delay, bool sequenced, bool explodeDrag,
                                bool showEffect, bool fly, bool hitProtection, Action completeCallBack) {
    // Holds the bomb until the function returns, because Destroy may release its last other owner
    // and GetExplodeArea is still called on it.
    auto keep = shared_from_this();
    Destroy();
    const CellsGroup area = GetExplodeArea(gCell);
    ExplodeArea(area.Cells, delay, sequenced, explodeDrag, showEffect, fly, hitProtection,
                std::move(completeCallBack));
}

void BombObject::ExplodeArea(const std::vector<GridCell*>& area, float delay, bool sequenced,
                             bool explodeDrag, bool showEffect, bool fly, bool hitProtection,
                             Action completeCallBack) {
    // The wait may outlast the grid, so the cells are kept as weak references; null entries are
    // left out.
    std::vector<std::weak_ptr<Node>> cells;
    cells.reserve(area.size());
    for (GridCell* c : area)
        if (c) cells.push_back(c->weak_from_this());
    auto seq = std::make_shared<TweenSeq>();
    // Nothing owns the wait: the bomb that asked may be gone already.
    if (delay > 0) seq->Add(ObjectSteps::Wait({}, delay));
    seq->Add([cells = std::move(cells), sequenced, explodeDrag, showEffect, fly, hitProtection](Action k) {
        // Every cell is locked before the first one explodes, so a missing cell stops the whole
        // step and not half of it.
        std::vector<std::shared_ptr<Node>> alive;
        for (const auto& ref : cells) {
            // A cell goes only with its grid: then there is no board left to report to.
            auto c = LockAlive(ref);
            if (!c) return;
            alive.push_back(std::move(c));
        }
        auto all = std::make_shared<ParallelTween>();
        float t = 0;
        for (auto& c : alive) {
            // The time grows before it is used: three sequenced cells wait 0.05, 0.1 and 0.15 s.
            // Otherwise t stays 0 for all of them.
            if (sequenced) t += 0.05f;
            auto* cell = static_cast<GridCell*>(c.get());
            all->Add([cell, t, explodeDrag, showEffect, fly, hitProtection](Action done) {
                ExplodeCell(cell, t, explodeDrag, showEffect, fly, hitProtection, std::move(done));
            });
        }
        // k is the group's completion, so the final step waits for the slowest cell, including any
        // bomb chain it started.
        all->Start(std::move(k));
    });
    seq->Add([completeCallBack = std::move(completeCallBack)](Action k) {
        ObjectSteps::Complete(completeCallBack);
        k();
    });
    seq->Start();
}

void BombObject::ExplodeCell(GridCell* gCell, float delay, bool explodeDrag, bool showEffect, bool fly,
                             bool hitProtection, Action completeCallBack) {
    if (!gCell) return ObjectSteps::Complete(completeCallBack);
    // Tested before the piece, so a bomb takes precedence. It receives fixed flags instead of the
    // caller's, and it takes over the completion, which makes this cell wait for the chained
    // explosion.
    if (gCell->HasBomb()) {
        gCell->ExplodeBomb(delay, true, true, true, true, true, false, std::move(completeCallBack));
        return;
    }
    MatchObject* piece = gCell->Match();
    if (piece && gCell->IsMatchable()) {
        // The one hitProtection flag fills two parameters of Explode.
        piece->Explode(gCell, explodeDrag, showEffect, fly, hitProtection, hitProtection, delay,
                       std::move(completeCallBack));
        return;
    }
    // A piece under a match-blocking overlay stays; such an overlay ignores a direct hit.
    if (piece) return gCell->DirectHitOverlay(std::move(completeCallBack));
    // A cell with neither bomb nor piece must still report back, because the parallel group in
    // ExplodeArea waits for each cell.
    ObjectSteps::Complete(completeCallBack);
}
