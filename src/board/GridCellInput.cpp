/*
 * Turns touch events on a board cell into drag state held by the shared TouchManager. In Play
 * mode, a press records where the pointer went down and registers the cell as the draggable,
 * together with a way to cancel it. Later drag and enter events choose the target cell, while
 * leaving a cell or releasing without a target resets the drag. The handlers only set this state
 * and raise the cell's events; they do not carry out a swap themselves. Outside Play mode only a
 * press has an effect, raising PointerDownEvent.
 */
#include "board/GridCellInput.h"

#include "board/GridCell.h"
#include "board/MatchGrid.h"
#include "board/TouchManager.h"
#include "board/objects/MatchObject.h"
#include "platform/Log.h"
#include "sequencing/SimpleTween.h"

#include <cmath>
#include <sstream>

namespace {
std::string Num(float v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

bool IsSource(const GridCell* cell) {
    auto* tm = TouchManager::Instance();
    return tm && tm->Source == cell;
}

bool DraggingPiece() {
    auto* tm = TouchManager::Instance();
    return tm && tm->HasDraggable();
}
} // namespace

// The neighbour test is made from the first cell's side only; a null other is rejected before it
// is dereferenced.
bool CanSwap(const GridCell& cell, const GridCell* other) {
    return other && cell.IsDraggable() && other->IsDraggable() && cell.Neighbors.Contain(other);
}

bool GridCellInput::PlayMode() const {
    return cell->gMode == GameMode::Play;
}

// A cell can take the swap when its piece is free to move, or when it is an open empty cell
// (the swap itself then refuses it).
bool GridCellInput::CanBeTarget() const {
    return cell->IsDraggable() || (cell->IsDynamicFree() && !cell->Overlay());
}

Node* GridCellInput::GetGameObject() {
    return cell;
}

bool GridCellInput::IsDraggable() const {
    return cell->IsDraggable();
}

void GridCellInput::PointerDown(const TouchPadEventArgs& tpea) {
    if (!PlayMode()) {
        cell->PointerDownEvent.Raise(cell);
        return;
    }
    cell->downPos = tpea.wPos;
    Log::Info("pointerdown:" + cell->ToString() + " ,downpos: " + tpea.wPos.ToString());
    GridCell* self = cell;
    cell->PointerDownEvent.Raise(self);
    auto* tm = TouchManager::Instance();
    if (!tm) return;
    // Cleared on each press because DragEnterMessage ignores new cells while a target is set, so a
    // leftover one would block the next drag.
    tm->SetTarget(nullptr);
    if ((TouchManager::ToolWornOut && TouchManager::ToolWornOut()) || !cell->IsDraggable()) {
        tm->SetDraggable(nullptr, nullptr);
        return;
    }
    // Captures the cell pointer rather than this, since the input object can be a short-lived
    // temporary; the cell must outlive the drag.
    tm->SetDraggable(cell, [self](Action continuation) { CancelDrag(*self, std::move(continuation)); });
}

void GridCellInput::CancelDrag(GridCell& cell, Action continuation) {
    auto* piece = cell.Match();
    if (!piece) return;
    Log::Info("cancel drag");
    piece->SetPosition(cell.GetPosition());
    // Runs before the target and draggable are cleared, so the continuation can still read both.
    if (continuation) continuation();
    if (auto* tm = TouchManager::Instance()) {
        tm->SetTarget(nullptr);
        tm->Draggable.reset();
    }
}

void GridCellInput::Drag(const TouchPadEventArgs& tpea) {
    if (!PlayMode() || !IsSource(cell)) return;
    const Vec2 d = tpea.wPos.XY() - cell->downPos.XY();
    // The pointer must travel more than 15% of MaxDragDistance. If that were 2, the edge would be
    // 0.3: an offset of (0.2, 0.2), length about 0.28, is ignored, while (0.3, 0.1), about 0.32,
    // counts.
    const float edge = 0.15f * MatchGrid::MaxDragDistance;
    Log::Info("drag, " + cell->ToString() + " ,dpos: " + d.ToString() + " , magn: " + Num(d.Magnitude()) +
              " - edge: " + Num(edge));
    if (d.Magnitude() <= edge) return;
    GridCell* neighbour = nullptr;
    switch (GetDirType(d)) {
    case DirectionType::Right:
        Log::Info("try to swap with right");
        neighbour = cell->Neighbors.Right;
        break;
    case DirectionType::Left:
        Log::Info("try to swap with left");
        neighbour = cell->Neighbors.Left;
        break;
    case DirectionType::Top:
        Log::Info("try to swap with top");
        neighbour = cell->Neighbors.Top;
        break;
    case DirectionType::Bottom:
        Log::Info("try to swap with bottom");
        neighbour = cell->Neighbors.Bottom;
        break;
    }
    if (neighbour) DragEnterMessage(*neighbour);
}

void GridCellInput::DragEnterMessage(GridCell& target) {
    if (target.gMode != GameMode::Play) return;
    auto* tm = TouchManager::Instance();
    // The first target holds until it is cleared, so further Drag events do not switch it;
    // DragEnter, by contrast, may replace it with another cell.
    if (!tm || tm->Target) return;
    Log::Info("dragentermess: " + target.ToString());
    if (GridCellInput(target).CanBeTarget()) tm->SetTarget(&target);
    target.DragEnterEvent.Raise(&target);
}

void GridCellInput::DragEnter(const TouchPadEventArgs&) {
    if (!PlayMode()) return;
    auto* tm = TouchManager::Instance();
    if (!tm || tm->Target == cell) return;
    Log::Info("dragenter: " + cell->ToString());
    if (CanBeTarget()) tm->SetTarget(cell);
    cell->DragEnterEvent.Raise(cell);
}

void GridCellInput::DragExit(const TouchPadEventArgs&) {
    if (!PlayMode()) return;
    Log::Info("drag exit : " + cell->ToString());
    auto* tm = TouchManager::Instance();
    if (!tm) return;
    tm->SetTarget(nullptr);
    if (!DraggingPiece()) return;
    Log::Info("wait target : " + cell->ToString());
    // The 0.1 delay gives the next cell's DragEnter time to set a new target; the drag is reset
    // only if none has arrived. The manager is fetched again because it may be gone by then.
    SimpleTween::Value(tm, 0, 1, 0.1f).AddCompleteCallBack([] {
        auto* t = TouchManager::Instance();
        if (t && !t->Target && t->HasDraggable()) t->ResetDrag(nullptr);
    });
}

void GridCellInput::PointerUp(const TouchPadEventArgs&) {
    if (!PlayMode() || !DraggingPiece()) return;
    Log::Info("pointer up: " + cell->ToString());
    // Not null here, as DraggingPiece has already checked it.
    auto* tm = TouchManager::Instance();
    if (!tm->Target) tm->ResetDrag(nullptr);
}

void GridCellInput::DragBegin(const TouchPadEventArgs&) {
    if (PlayMode()) Log::Info("dragbegin: " + cell->ToString());
}

void GridCellInput::DragDrop(const TouchPadEventArgs&) {
    if (PlayMode()) Log::Info("dragdrop: " + cell->ToString());
}
