/*
 * Turns pointer events into messages for the targets under the pointer and follows one touch from
 * press to release. A press collects the targets; each move compares the new hit list with the
 * previous one to choose between Drag, DragEnter and DragExit; a release, or leaving the board
 * area, sends PointerUp and then DragDrop. A receiver may switch the pad off in the middle of a
 * delivery, which is why the lists are copied and the activity flag is tested again between
 * messages.
 */
#include "board/TouchPad.h"

#include "board/TouchManager.h"
#include "platform/input/Input.h"

#include <algorithm>
#include <cmath>

DirectionType GetDirType(Vec2 v) {
    // For example (3, -2) gives Right and (-1, -4) gives Bottom.
    if (std::abs(v.x) > std::abs(v.y)) return v.x > 0 ? DirectionType::Right : DirectionType::Left;
    return v.y > 0 ? DirectionType::Top : DirectionType::Bottom;
}

TouchPad::~TouchPad() = default;

void TouchPad::awake() {
    if (!RegisterInstance(this)) Destroy();
}

void TouchPad::ListenTo(Input& input) {
    // A second call replaces the subscriptions held here instead of adding to them.
    inputConnections.clear();
    inputConnections.push_back(input.PointerDownEvent.Subscribe(
        [this](const PointerEventArgs& e) { PointerDown(e.screenPosition); }));
    inputConnections.push_back(input.PointerDragEvent.Subscribe(
        [this](const PointerEventArgs& e) { PointerMove(e.screenPosition); }));
    inputConnections.push_back(
        input.PointerUpEvent.Subscribe([this](const PointerEventArgs& e) { PointerUp(e.screenPosition); }));
}

void TouchPad::onDestroy() {
    inputConnections.clear();
    tpea.hits.clear();
    UnregisterInstance();
}

void TouchPad::SetTouchActivity(bool active) {
    activity = active;
    if (!active) {
        // The touch is dropped silently: the targets get no PointerUp or DragDrop.
        touched = dragging = false;
        tpea.hits.clear();
    }
}

void TouchPad::UpdateState(Vec2 screenPos, bool moving) {
    // The movement must be taken before touchPos is overwritten with the new position.
    tpea.touchDeltaPosRaw = screenPos - tpea.touchPos;
    tpea.touchPos = screenPos;
    // Without a mapping, screen coordinates serve as world coordinates.
    tpea.wPos = ScreenToWorld ? ScreenToWorld(screenPos) : Vec3{screenPos.x, screenPos.y, 0};
    tpea.wPos.z = 0;
    if (moving) {
        const Vec2 d = tpea.touchDeltaPosRaw;
        // A movement of (5, -2) gives (1, 0); equal amounts count as vertical.
        tpea.priorityAxe = std::abs(d.x) > std::abs(d.y) ? Vec2{1, 0} : Vec2{0, 1};
        tpea.lastDragDir = d;
    }
}

std::vector<ICustomMessageTarget*> TouchPad::Collect() const {
    return HitTargets ? HitTargets(tpea.wPos.XY()) : std::vector<ICustomMessageTarget*>{};
}

void TouchPad::PointerDown(Vec2 screenPos) {
    if (!activity || touched) return;
    touched = true;
    dragging = false;
    tpea.touchPos = screenPos;
    UpdateState(screenPos, false);
    tpea.touchDeltaPosRaw = {};
    tpea.hits = Collect();
    tpea.firstSelected = tpea.hits.empty() ? nullptr : tpea.hits.front();
    // Iterates over a copy, because a receiver that switches the pad off clears tpea.hits during
    // the loop.
    for (auto* t : std::vector(tpea.hits))
        if (activity) t->PointerDown(tpea);
}

void TouchPad::PointerMove(Vec2 screenPos) {
    if (!activity || !touched) return;
    if (!dragging) {
        dragging = true;
        for (auto* t : std::vector(tpea.hits))
            t->DragBegin(tpea);
        if (!activity) return;
    }
    // Runs before UpdateState, so the tracker still sees the position of the previous event. It
    // may cancel the drag, hence the renewed check after it.
    if (auto* tm = TouchManager::Instance()) tm->Drag(tpea);
    if (!activity || !touched) return;
    UpdateState(screenPos, true);
    if (InBoardArea && !InBoardArea(tpea.wPos.XY())) {
        // The hit list has not been collected again yet, so the targets of the last position on
        // the board get the closing messages.
        EndTouch();
        return;
    }
    const auto old = tpea.hits;
    const auto now = Collect();
    tpea.hits = now;
    auto contains = [](const std::vector<ICustomMessageTarget*>& l, ICustomMessageTarget* t) {
        return std::find(l.begin(), l.end(), t) != l.end();
    };
    // Each message may switch the bridge off (a swap starts): later ones are then dropped.
    for (auto* t : now)
        if (activity && contains(old, t)) t->Drag(tpea);
    for (auto* t : now)
        if (activity && !contains(old, t)) t->DragEnter(tpea);
    for (auto* t : old)
        if (activity && !contains(now, t)) t->DragExit(tpea);
}

void TouchPad::PointerUp(Vec2 screenPos) {
    if (!activity || !touched) return;
    UpdateState(screenPos, false);
    EndTouch();
}

void TouchPad::EndTouch() {
    // Copied for the same reason as in PointerDown. Here the activity flag is not tested, so each
    // target gets both messages, with every PointerUp sent before the first DragDrop.
    const auto involved = tpea.hits;
    for (auto* t : involved)
        t->PointerUp(tpea);
    for (auto* t : involved)
        t->DragDrop(tpea);
    tpea.hits.clear();
    tpea.firstSelected = nullptr;
    touched = dragging = false;
}
