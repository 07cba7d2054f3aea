/*
 * Holds one cell of the board: places objects in it, moves them into it, collects and explodes
 * them, and keeps states for undo. The objects are child nodes, which Rescan sorts into one slot
 * per kind for the queries and setters to read. A move runs as a tween on the cell, from
 * StartMove, through Squash if wanted, to EndMove, with movingObject, moveComplete and PhysStep as
 * shared state; StopMove ends it early. CreateFillPath must have run before HaveFillPath and
 * FillGrab can find a source other than the cell's own spawner.
 */
#include "board/GridCell.h"

#include "board/BoardObjectsSet.h"
#include "board/MatchGrid.h"
#include "board/PathFinder.h"
#include "board/SortingOrder.h"
#include "board/SpawnController.h"
#include "board/Spawner.h"
#include "board/objects/BlockedObject.h"
#include "board/objects/DynamicClickBombObject.h"
#include "board/objects/DynamicMatchBombObject.h"
#include "board/objects/FallingObject.h"
#include "board/objects/MatchObject.h"
#include "board/objects/OverlayObject.h"
#include "board/objects/StaticMatchBombObject.h"
#include "board/objects/UnderlayObject.h"
#include "platform/Log.h"
#include "sequencing/SimpleTween.h"

#include <climits>
#include <cmath>
#include <utility>

namespace {
// Methods with nothing to do still report completion through this, so that a caller's chain of
// steps goes on; an empty callback is allowed.
void Complete(const Action& callBack) {
    if (callBack) callBack();
}
} // namespace

GridCell::~GridCell() = default;

void GridCell::Init(int row, int column, ::Column<GridCell>* col, ::Row<GridCell>* r, GameMode mode) {
    IsDisabled = false;
    Row = row;
    Column = column;
    GColumn = col;
    GRow = r;
    gMode = mode;
    undoStates.clear();
    // Remembers the cell's own picture once, because SetDisabledObject overwrites `image` in edit
    // mode and ShowCellPicture needs it back; a second Init keeps the first one.
    if (cellImage.empty()) cellImage = image;
    sortingOrder = SortingOrder::Base;
    Neighbors = NeighBors(this, false);
}

// Rebuilds the slots from the children in one pass and notes the children version they belong to.
// The first live child of a kind wins. The casts are unchecked, so a class must return the slot
// that matches its type.
const GridCell::Slots& GridCell::Rescan() const {
    slotsVersion = ChildrenVersion();
    Slots& s = slots;
    s = {};
    for (const auto& c : Children()) {
        GridObject* g = GridObject::From(c.get());
        // Skips children that are no grid objects, such as the border sprites, and objects that
        // are destroyed but still in the list.
        if (!g || g->IsDestroyed()) continue;
        switch (g->Slot()) {
        case GridSlot::Match:
            s.match = s.match ? s.match : static_cast<MatchObject*>(g);
            break;
        case GridSlot::DynamicClickBomb:
            s.click = s.click ? s.click : static_cast<DynamicClickBombObject*>(g);
            break;
        case GridSlot::Falling:
            s.falling = s.falling ? s.falling : static_cast<FallingObject*>(g);
            break;
        case GridSlot::Overlay:
            s.overlay = s.overlay ? s.overlay : static_cast<OverlayObject*>(g);
            break;
        case GridSlot::Underlay:
            s.underlay = s.underlay ? s.underlay : static_cast<UnderlayObject*>(g);
            break;
        case GridSlot::Blocked:
            s.blocked = s.blocked ? s.blocked : static_cast<BlockedObject*>(g);
            break;
        case GridSlot::StaticMatchBomb:
            s.staticBomb = s.staticBomb ? s.staticBomb : static_cast<StaticMatchBombObject*>(g);
            break;
        default:
            break;
        }
    }
    return s;
}

DynamicClickBombObject* GridCell::DynamicClickBomb() const {
    return Scan().click;
}
FallingObject* GridCell::Falling() const {
    return Scan().falling;
}
OverlayObject* GridCell::Overlay() const {
    return Scan().overlay;
}
UnderlayObject* GridCell::Underlay() const {
    return Scan().underlay;
}
BlockedObject* GridCell::Blocked() const {
    return Scan().blocked;
}
StaticMatchBombObject* GridCell::StaticMatchBomb() const {
    return Scan().staticBomb;
}

DynamicMatchBombObject* GridCell::DynamicMatchBomb() const {
    MatchObject* m = Match();
    return m ? m->DynamicMatchBomb() : nullptr;
}

GridObject* GridCell::DynamicObject() const {
    const Slots& s = Scan();
    if (s.match) return s.match;
    if (s.click) return s.click;
    return s.falling;
}

// An overlay stops matching only if it blocks matches, while IsDraggable gives way to any overlay.
bool GridCell::IsMatchable() const {
    const Slots& s = Scan();
    return s.match && (!s.overlay || !s.overlay->BlockMatch());
}

bool GridCell::IsMixable() const {
    const Slots& s = Scan();
    return s.match || s.click;
}

bool GridCell::IsDynamicFree() const {
    const Slots& s = Scan();
    return !s.match && !s.click && !s.falling;
}

bool GridCell::IsDraggable() const {
    const Slots& s = Scan();
    return s.match && !s.overlay;
}

bool GridCell::HasBomb() const {
    const Slots& s = Scan();
    return s.staticBomb || s.click || (s.match && s.match->DynamicMatchBomb());
}

bool GridCell::IsMatchObjectEquals(const GridCell* other) const {
    if (!other) return false;
    const MatchObject* a = Match();
    const MatchObject* b = other->Match();
    // Ids must be above 0 to count: two pieces with id 1005 are equal, two with id 0 are not.
    return a && b && a->GetID() == b->GetID() && a->GetID() > 0;
}

bool GridCell::HaveObjectWithID(int id) const {
    const Slots& s = Scan();
    auto has = [id](const GridObject* o) { return o && o->GetID() == id; };
    return has(s.match) || has(s.falling) || has(s.overlay) || has(s.underlay) || has(s.staticBomb) ||
           (s.match && has(s.match->DynamicMatchBomb())) || has(s.click) || has(s.blocked);
}

// The order decides which bomb ExplodeBomb takes: the static one first, then the one on the piece,
// then the click bomb.
BombObject* GridCell::GetBomb() const {
    const Slots& s = Scan();
    if (s.staticBomb) return s.staticBomb;
    if (auto* d = s.match ? s.match->DynamicMatchBomb() : nullptr) return d;
    return s.click;
}

const BoardObjectsSet* GridCell::Catalogue() const {
    return grid ? grid->goSet : nullptr;
}

std::function<void(int)> GridCell::TargetHandler() const {
    return grid ? grid->TargetCollectForwarder() : std::function<void(int)>{};
}

Action GridCell::ScoreHandler() const {
    return grid ? grid->ScoreCollectForwarder() : Action{};
}

void GridCell::SetObject(int id) {
    // Enabled first, because the setters below refuse a disabled cell. A block is not lifted here,
    // and the setters that test Blocked() do nothing while it stands.
    IsDisabled = false;
    ShowCellPicture();
    const BoardObjectsSet* set = Catalogue();
    if (!set) return;
    if (const auto* d = set->GetMainObject(id)) return SetMatchObject(d);
    if (const auto* d = set->GetOverlayObject(id)) return SetOverlay(d);
    if (const auto* d = set->GetUnderlayObject(id)) return SetUnderlay(d);
    if (const auto* d = set->GetStaticMatchBombObject(id)) return SetStaticMatchBomb(d);
    if (const auto* d = set->GetDynamicMatchBombObject(id)) return SetDynamicMatchBomb(d);
    if (const auto* d = set->GetDynamicClickBombObject(id)) return SetDynamicClickBomb(d);
    if (BoardObjectsSet::IsFallingObjectID(id)) return SetFalling(&set->FallingObject());
    const BaseObjectData* any = set->GetObject(id);
    if (!any) return;
    if (BoardObjectsSet::IsDisabledObject(id))
        SetDisabledObject(&set->Disabled());
    else if (BoardObjectsSet::IsBlockedObject(id))
        SetBlockedObject(any);
}

// The old dynamic object, be it a piece, a click bomb or a falling object, goes first, so that the
// new piece does not share the cell with it.
void GridCell::SetMatchObject(const MatchObjectData* data) {
    if (!data || IsDisabled || Blocked()) return;
    RemoveDynamicObject();
    MatchObject::Create(this, data, false, false, TargetHandler(), ScoreHandler());
}

void GridCell::SetOverlay(const OverlayObjectData* data) {
    if (!data || IsDisabled || Blocked()) return;
    if (auto* o = Overlay()) o->Destroy();
    OverlayObject::Create(this, data, TargetHandler());
}

void GridCell::SetUnderlay(const UnderlayObjectData* data) {
    if (!data || IsDisabled || Blocked()) return;
    if (auto* u = Underlay()) u->Destroy();
    UnderlayObject::Create(this, data, TargetHandler());
}

void GridCell::SetStaticMatchBomb(const StaticMatchBombObjectData* data) {
    if (!data || IsDisabled || Blocked()) return;
    if (auto* s = StaticMatchBomb()) s->Destroy();
    StaticMatchBombObject::Create(this, data, TargetHandler());
}

void GridCell::SetDynamicMatchBomb(const DynamicMatchBombObjectData* data) {
    if (!data || IsDisabled || Blocked()) return;
    // Without a piece there is nothing to carry the bomb, so the call does nothing; a click bomb,
    // in contrast, takes the piece's place.
    MatchObject* piece = Match();
    if (!piece) return;
    if (auto* b = piece->DynamicMatchBomb()) b->Destroy();
    DynamicMatchBombObject::Create(piece, data, TargetHandler());
}

void GridCell::SetDynamicClickBomb(const DynamicClickBombObjectData* data) {
    if (!data || IsDisabled || Blocked()) return;
    Log::Info("set dynamic click bomb : " + std::to_string(data->ID()));
    RemoveDynamicObject();
    DynamicClickBombObject::Create(this, data, TargetHandler());
}

void GridCell::SetFalling(const FallingObjectData* data) {
    if (!data || IsDisabled || Blocked()) return;
    Log::Info("set falling: " + std::to_string(data->ID()));
    RemoveDynamicObject();
    FallingObject::Create(this, data, false, false, TargetHandler());
}

void GridCell::SetDisabledObject(const BaseObjectData* data) {
    if (!data) return;
    DestroyGridObjects();
    IsDisabled = true;
    // In edit mode the cell stays in view and takes the picture of the disabled object; in other
    // modes it is hidden.
    if (gMode == GameMode::Edit) {
        image = data->ObjectImage;
        return;
    }
    // Hidden, the cell takes no touches either.
    visible = false;
    // The test keeps a second call from overwriting the stored collider with the empty one left by
    // the first.
    if (collider) hiddenCollider = collider;
    collider.reset();
}

void GridCell::SetBlockedObject(const BaseObjectData* data) {
    if (!data || IsDisabled) return;
    DestroyGridObjects();
    BlockedObject::Create(this, data, TargetHandler());
}

void GridCell::ShowCellPicture() {
    image = cellImage;
    visible = true;
    if (hiddenCollider) collider = hiddenCollider;
    hiddenCollider.reset();
}

// A move into the cell ends with its object: without this the cell would wait for it forever.
void GridCell::StopMove() {
    SimpleTween::Cancel(this, false);
    // The completion is dropped, not called, so a caller that waits for the stopped move hears
    // nothing from it.
    moveComplete = nullptr;
    PhysStep = false;
    movingObject.reset();
}

void GridCell::RemoveDynamicObject() {
    bool removed = false;
    // Walks a copy, since Destroy may change the list of children during the loop; the copy also
    // keeps the nodes alive until the loop ends.
    for (auto child : std::vector(Children())) {
        auto* g = GridObject::From(child.get());
        if (g && g->IsDynamic()) {
            g->Destroy();
            removed = true;
        }
    }
    if (removed) StopMove();
}

void GridCell::DestroyGridObjects() {
    for (auto child : std::vector(Children()))
        if (GridObject::From(child.get())) child->Destroy();
    StopMove();
}

void GridCell::CollectMatch(float delay, bool showEffect, bool fly, bool hitProtection,
                            bool sideHitProtection, bool showBombExplode, bool dragExplode,
                            bool showWhirlWind, Action completeCallBack) {
    MatchObject* piece = Match();
    if (!piece) return Complete(completeCallBack);
    // A bomb takes over the whole collection: the delay, the bomb, drag and whirlwind flags and
    // the completion reach it, while the effect, fly and hit flags are not used. A cell with a
    // click bomb but no piece has already completed above.
    if (HasBomb()) {
        ExplodeBomb(delay, showBombExplode, showWhirlWind, true, dragExplode, true, false,
                    std::move(completeCallBack));
        return;
    }
    piece->Collect(this, delay, showEffect, fly, hitProtection, sideHitProtection,
                   std::move(completeCallBack));
}

void GridCell::ExplodeBomb(float delay, bool playExplodeAnimation, bool whirlWind, bool sequenced,
                           bool explodeDrag, bool showCollectEffect, bool collectFly,
                           Action completeCallBack) {
    BombObject* bomb = GetBomb();
    if (!bomb) return Complete(completeCallBack);
    // The explosion can outlast this call, so this pointer, copied into the callback below, keeps
    // the bomb alive until its area explodes.
    auto keep = std::static_pointer_cast<BombObject>(bomb->shared_from_this());
    // Detached, the bomb no longer counts as the cell's (a static one leaves its slot with it).
    bomb->SetParent(grid ? static_cast<Node*>(grid) : Parent(), true);

    float animationDelay = delay;
    if (whirlWind) {
        // The whirlwind replaces the caller's delay: 0.1 becomes 0.4. The delay counts for the
        // animation alone, as the area explodes with 0 either way.
        animationDelay = 0.4f;
        const BombDir dir = bomb->GetBombDir();
        if ((dir == BombDir::Vertical || dir == BombDir::Radial) && GColumn) GColumn->CreateNordWind();
        if ((dir == BombDir::Horizontal || dir == BombDir::Radial) && GRow) GRow->CreateWestWind();
    }
    if (!playExplodeAnimation) {
        keep->ExplodeArea(this, 0, sequenced, explodeDrag, showCollectEffect, collectFly, true,
                          std::move(completeCallBack));
        return;
    }
    keep->PlayExplodeAnimation(
        this, animationDelay,
        [this, keep, sequenced, explodeDrag, showCollectEffect, collectFly, completeCallBack] {
            keep->ExplodeArea(this, 0, sequenced, explodeDrag, showCollectEffect, collectFly, true,
                              completeCallBack);
        });
}

void GridCell::MoveMatchAndCollect(GridCell* toCell, float delay, bool showEffect, bool fly,
                                   bool hitProtection, bool showBombExplode, bool dragExplode,
                                   bool showWhirlWind, Action completeCallBack) {
    MatchObject* piece = Match();
    if (!piece) return Complete(completeCallBack);
    // hitProtection goes to the move, so the collection after it gets false for both hit flags,
    // and a delay of 0. CollectMatch looks the piece up again at that point and completes at once
    // if it is gone.
    piece->MoveMatchToBomb(
        this, toCell, delay, hitProtection,
        [this, showEffect, fly, showBombExplode, dragExplode, showWhirlWind, completeCallBack] {
            CollectMatch(0, showEffect, fly, false, false, showBombExplode, dragExplode, showWhirlWind,
                         completeCallBack);
        });
}

void GridCell::ZoomMatch(Action completeCallBack) {
    if (MatchObject* piece = Match()) return piece->Zoom(std::move(completeCallBack));
    Complete(completeCallBack);
}

void GridCell::PlayIddle() {
    if (MatchObject* piece = Match()) piece->PlayIddle();
}

// Direct and side hits share out the overlays: one that blocks matches is hit from the side, any
// other directly. An overlay thus answers one of the two calls and lets the other complete at
// once.
void GridCell::DirectHitOverlay(Action completeCallBack) {
    OverlayObject* o = Overlay();
    if (o && !o->BlockMatch()) return o->Hit(this, std::move(completeCallBack));
    Complete(completeCallBack);
}

void GridCell::SideHitOverlay(Action completeCallBack) {
    OverlayObject* o = Overlay();
    if (o && o->BlockMatch()) return o->Hit(this, std::move(completeCallBack));
    Complete(completeCallBack);
}

void GridCell::DirectHitUnderlay(Action completeCallBack) {
    if (UnderlayObject* u = Underlay()) return u->Hit(this, std::move(completeCallBack));
    Complete(completeCallBack);
}

void GridCell::CancelTween() {
    GridObject* dyn = DynamicObject();
    if (!dyn) return;
    // The move is stopped before the object is put back at rest, or its next update would shift
    // the object again.
    StopMove();
    dyn->CancellTweensAndSequences();
    dyn->localScale = {1, 1, 1};
    dyn->localPosition = {};
    if (auto* piece = dynamic_cast<MatchObject*>(dyn)) piece->ResetTween();
}

std::string GridCell::ToString() const {
    return "cell : [ row: " + std::to_string(Row) + " , col: " + std::to_string(Column) + "]";
}

void GridCell::CreateBorder() {
    if (IsDisabled || !grid) return;
    // A side is open when the neighbour is missing or disabled, and a corner needs both of its
    // sides open. A cell open at the top and left gets three sprites: top, left and topleft. The
    // neighbours must have their IsDisabled set before this runs.
    auto open = [](const GridCell* n) { return !n || n->IsDisabled; };
    const bool top = open(Neighbors.Top), bottom = open(Neighbors.Bottom);
    const bool left = open(Neighbors.Left), right = open(Neighbors.Right);
    const auto& art = grid->borderSprites;
    auto add = [this](const std::string& kind, const std::string& picture) {
        auto s = Node::Create<Sprite>(this, kind + ": " + ToString(), picture);
        s->size = size;
        s->sortingOrder = SortingOrder::Base + 1;
    };
    if (top) add("top", art.top);
    if (bottom) add("bottom", art.bottom);
    if (left) add("left", art.left);
    if (right) add("right", art.right);
    if (top && left) add("topleft", art.topLeft);
    if (top && right) add("topright", art.topRight);
    if (bottom && left) add("bottomleft", art.bottomLeft);
    if (bottom && right) add("bottomright", art.bottomRight);
}

// Picks the shortest full path between this cell and one that a column's spawner feeds. Lengths of
// 7, 5 and 5 give the second column's path, as a tie keeps the earlier one.
void GridCell::CreateFillPath(Map& map, const std::vector<::Column<GridCell>*>& columns) {
    fillPath.reset();
    if (IsDisabled || Blocked() || !pfCell) return;
    int bestLength = INT_MAX;
    PathFinder finder;
    for (const auto* column : columns) {
        auto sp = column ? LockAlive(column->Spawn) : nullptr;
        auto fed = sp ? LockAlive(sp->gridCell) : nullptr;
        if (!fed) continue;
        // A cell that is fed itself gets an empty path, with length 0 so that a longer one found
        // later does not replace it. Filling then rests on its own spawner.
        if (fed.get() == this) {
            bestLength = 0;
            fillPath.emplace();
            continue;
        }
        finder.CreatePath(&map, pfCell, fed->pfCell);
        if (finder.FullPath() && finder.PathLenght() < bestLength) {
            bestLength = finder.PathLenght();
            fillPath = finder.GCPath();
        }
    }
}

// True when an object can come now. A live spawner is enough for an open cell unless the
// controller has run out; otherwise the first cell of the path must hold a dynamic object. Having
// no controller counts as not run out.
bool GridCell::HaveFillPath() const {
    const bool closed = IsDisabled || Blocked();
    const auto* controller = SpawnController::Instance();
    const bool exhausted = controller && controller->IsEmpty();
    if (!closed && Alive(spawner) && !exhausted) return true;
    if (closed) return false;
    return fillPath && !fillPath->empty() && !(*fillPath)[0]->IsDynamicFree();
}

void GridCell::FillGrab(Action completeCallBack) {
    GridObject* object = nullptr;
    GridCell* source = nullptr;
    std::shared_ptr<MatchObject> spawned;
    // The spawner goes before the path. `spawned` keeps the new piece alive until
    // GrabDynamicObject has taken it.
    if (auto sp = LockAlive(spawner)) {
        spawned = sp->Get();
        object = spawned.get();
    } else if (fillPath && !fillPath->empty()) {
        source = (*fillPath)[0];
        object = source->DynamicObject();
    }
    // While the source is still in a move its object is left there: nothing starts and the
    // completion is not called.
    if (object && source && source->PhysStep) return;
    GrabDynamicObject(object, grid && grid->fillType == FillType::Fast, std::move(completeCallBack));
}

void GridCell::GrabDynamicObject(GridObject* object, bool fast, Action completeCallBack) {
    if (!object) return Complete(completeCallBack);
    auto keep = object->shared_from_this();
    if (object->Parent() != this) {
        // A move that was bringing this object into its old cell ends here.
        auto* from = dynamic_cast<GridCell*>(object->Parent());
        if (from && from->movingObject.lock().get() == object) from->StopMove();
        object->SetParent(this, true);
    }
    StartMove(object, !fast, std::move(completeCallBack));
}

void GridCell::MoveTween(GridObject* object, Action completeCallBack) {
    StartMove(object, true, std::move(completeCallBack));
}

void GridCell::FastMoveTween(GridObject* object, Action completeCallBack) {
    StartMove(object, false, std::move(completeCallBack));
}

// The move tweens run on the cell, not on the object, so that they always end and clear PhysStep
// even when the object is taken away on its way.
void GridCell::StartMove(GridObject* object, bool squash, Action completeCallBack) {
    if (!object) return Complete(completeCallBack);
    StopMove();
    PhysStep = true;
    movingObject = object->weak_from_this();
    const Vec3 delta = GetPosition() - object->GetPosition();
    const float pitch = MatchGrid::MaxDragDistance;
    // The time grows with the distance in pitches: with _animationTime 1, two pitches take 0.14
    // and half a pitch 0.035. A pitch of 0 gives a time of 0 instead of a division by zero.
    const float distK = pitch > 0 ? delta.Magnitude() / pitch : 0;
    const bool vertical = std::abs(delta.y) > std::abs(delta.x);
    const float duration = _animationTime * 0.07f * distK;
    move = {object->localPosition, vertical, squash};
    moveComplete = std::move(completeCallBack);

    // The stages chain through the tweens' completions; the tweens belong to the cell, so
    // StopMove cancels the stage that runs and no later one starts.
    SimpleTween::Value(this, 0.0f, 1.0f, duration)
        .SetEase(squash ? EaseAnim::EaseInSine : EaseAnim::EaseLinear)
        .SetOnUpdate([this](float t) {
            if (auto o = LockAlive(movingObject)) o->localPosition = Vec3::Lerp(move.startLocal, {}, t);
        })
        .AddCompleteCallBack([this] {
            if (auto o = LockAlive(movingObject)) o->localPosition = {};
            if (move.squash)
                Squash();
            else
                EndMove();
        });
}

void GridCell::Squash() {
    SimpleTween::Value(this, 0.0f, 1.0f, 0.1f)
        .SetEase(EaseAnim::EaseInSine)
        .SetOnUpdate([this](float t) {
            auto o = LockAlive(movingObject);
            if (!o) return;
            // The two factors add up to 2: a curve value of 1 gives v 1.15, so after a vertical
            // move the object is 1.15 wide and 0.85 high. Without a curve v stays 1. The last
            // scale is that of the curve at 1, so the curve must end at 0 to bring the object back
            // to scale 1.
            const float v = 1 + 0.15f * (grid && grid->arcCurve ? grid->arcCurve(t) : 0.0f);
            o->localScale = move.vertical ? Vec3{v, 2 - v, 1} : Vec3{2 - v, v, 1};
        })
        .AddCompleteCallBack([this] { EndMove(); });
}

void GridCell::EndMove() {
    PhysStep = false;
    movingObject.reset();
    // Taken out first: the completion may start the next move into this cell.
    const Action done = std::exchange(moveComplete, nullptr);
    Complete(done);
}

void GridCell::MixJump(Vec3 position, Action completeCallBack) {
    GridObject* object = DynamicObject();
    if (!object) return Complete(completeCallBack);
    StopMove();
    PhysStep = true;
    movingObject = object->weak_from_this();
    // The jump starts from the cell's position, not from where the object is, and ends at a world
    // position; the object stays a child of this cell and is not put back here.
    const Vec3 from = GetPosition();
    std::weak_ptr<Node> weak = object->weak_from_this();
    SimpleTween::Value(this, 0.0f, 1.0f, 0.5f)
        .SetEase(EaseAnim::EaseInSine)
        .SetOnUpdate([weak, from, position](float t) {
            if (auto o = LockAlive(weak)) o->SetPosition(Vec3::Lerp(from, position, t));
        })
        .AddCompleteCallBack([this, completeCallBack] {
            PhysStep = false;
            movingObject.reset();
            Complete(completeCallBack);
        });
}

void GridCell::SaveUndoState() {
    // Drops the oldest state when the list is full: with a limit of 5, the sixth save removes the
    // first.
    if (undoStates.size() > MaxUndoStates - 1) undoStates.erase(undoStates.begin());
    undoStates.emplace_back(*this);
}

void GridCell::PreviousUndoState() {
    const BoardObjectsSet* set = Catalogue();
    if (undoStates.empty() || !set) return;
    // A copy, because pop_back destroys the element that back() refers to. Without a catalogue the
    // state stays in the list.
    const GridCellState state = undoStates.back();
    undoStates.pop_back();
    state.RestoreState(*this, *set);
}

void GridCell::onDestroy() {
    // The running tween's callbacks use this cell, so they must be cancelled before it goes.
    StopMove();
}
