/*
 * Places a spawner above a column and makes the new pieces for it. CreateTopSpawner picks the cell
 * to feed, builds the node and links the two in both directions; Get later follows that link to
 * find the grid, its collect forwarders and the piece size. A piece that Get hands out starts
 * transparent and becomes opaque through a tween.
 */
#include "board/Spawner.h"

#include "board/BoardObjectsSet.h"
#include "board/GridCell.h"
#include "board/MatchGrid.h"
#include "board/SpawnController.h"
#include "board/objects/MatchObject.h"
#include "sequencing/SimpleTween.h"

std::shared_ptr<MatchObject> Spawner::Get() {
    auto cell = LockAlive(gridCell);
    MatchGrid* grid = cell ? cell->grid : nullptr;
    const MatchObjectData* kind = nullptr;
    // A controller decides alone, even when it hands out null: the grid's random set is asked only
    // when no controller exists.
    if (auto* controller = SpawnController::Instance()) {
        kind = controller->GetObject();
    } else if (grid && grid->goSet) {
        auto kinds = grid->goSet->GetMainRandomObjects(1);
        if (!kinds.empty()) kind = kinds[0];
    }
    std::shared_ptr<MatchObject> piece;
    if (kind) {
        piece = MatchObject::Create(kind, GetPosition(), Parent(), false, false,
                                    grid ? grid->TargetCollectForwarder() : std::function<void(int)>{},
                                    grid ? grid->ScoreCollectForwarder() : Action{});
        // The piece is given the spawner's parent, not the spawner, so the spawner's scale has to
        // be copied to it.
        piece->localScale = LossyScale();
        if (cell) piece->size = cell->size;
        FadeIn(piece);
    }
    // Also runs when nothing was made, which empties lastSpawned.
    lastSpawned = piece;
    return piece;
}

// A new piece starts above the board, where nothing masks it: it fades in on its way down.
// The tween belongs to the spawner so that cancelling the piece's own tweens cannot leave it
// half transparent.
void Spawner::FadeIn(const std::shared_ptr<MatchObject>& piece) {
    // The tween runs on the spawner and may outlast the piece, so its callbacks hold only a weak
    // reference.
    std::weak_ptr<MatchObject> weak = piece;
    piece->color.a = 0;
    SimpleTween::Value(this, 0, 1, fadeInTime)
        .SetOnUpdate([weak](float a) {
            if (auto p = LockAlive(weak)) p->color.a = a;
        })
        .AddCompleteCallBack([weak] {
            if (auto p = LockAlive(weak)) p->color.a = 1;
        });
}

template <>
void Column<GridCell>::CreateTopSpawner(const Template& spawnerTemplate, SpawnerStyle style, Vec3 scale,
                                        Node* container) {
    GridCell* first = (*this)[0];
    if (!first) return;
    GridCell* reference = nullptr;
    GridCell* fed = nullptr;
    switch (style) {
    case SpawnerStyle::AllEnabled:
        fed = GetTopDynamic();
        reference = first;
        break;
    case SpawnerStyle::AllEnabledAlign:
        fed = GetTopDynamic();
        reference = fed;
        break;
    case SpawnerStyle::DisabledAligned:
        // With a blocked or disabled first cell both pointers stay null, and the column gets no
        // spawner.
        if (!first->Blocked() && !first->IsDisabled) reference = fed = first;
        break;
    }
    if (!fed || !reference) return;

    auto spawner = Node::Create<Spawner>(container);
    if (spawnerTemplate)
        if (auto look = spawnerTemplate()) spawner->AddChild(look);
    spawner->SetPosition(reference->GetPosition());
    spawner->localScale = scale;
    // 1.3 row pitches above the reference cell; a one-row column uses the cell's own height.
    const float pitch = Length >= 2 ? first->GetPosition().y - (*this)[1]->GetPosition().y
                                    : first->size.y * first->LossyScale().y;
    // First rows at y = 4 and y = 3 give a pitch of 1, so the spawner is raised by 1.3.
    spawner->localPosition.y += pitch * 1.3f;

    Spawn = spawner;
    spawner->gridCell = std::static_pointer_cast<GridCell>(fed->shared_from_this());
    fed->spawner = spawner;
}
