/*
 * Turns board and canvas positions into screen points and injects pointer events there, running
 * one engine frame after each event. Gestures are built from Step as a press, optional drags and a
 * release, so every call returns with the pointer up and its frames already run.
 */
#include "app/BoardDriver.h"

#include "board/GridCell.h"
#include "platform/Engine.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiElement.h"

BoardDriver::BoardDriver(Engine& e, float dt) : engine(e), frameTime(dt) {}

void BoardDriver::RunFrames(int count) {
    for (int i = 0; i < count; ++i)
        engine.RunFrame(frameTime);
}

// The condition is asked before each frame, so one that already holds costs no frame.
bool BoardDriver::RunUntil(const std::function<bool()>& condition, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (condition()) return true;
        engine.RunFrame(frameTime);
    }
    // Asked once more because the last frame may have made it true; with maxFrames at 0 this is
    // the only check.
    return condition();
}

Vec2 BoardDriver::ScreenOf(Vec3 world) const {
    return engine.GetCamera().WorldToScreen(world);
}

Vec2 BoardDriver::ScreenOfCanvas(Vec2 canvas) const {
    return engine.GetCamera().CanvasToScreen(canvas);
}

// The event goes in before the frame runs, so that frame can handle it. The kind is an InputKind
// passed as an int.
void BoardDriver::Step(int kind, Vec2 screen) {
    engine.GetInput().Inject(static_cast<InputKind>(kind), screen);
    engine.RunFrame(frameTime);
}

void BoardDriver::DragBy(const GridCell& from, Vec2 offset, int dragSteps) {
    // Read once before the press, so the path stays fixed even if the frames run meanwhile move
    // things.
    const Vec3 start = from.GetPosition();
    Step(static_cast<int>(InputKind::PointerDown), ScreenOf(start));
    // At least one drag step, which also keeps the division below from dividing by zero.
    const int steps = dragSteps < 1 ? 1 : dragSteps;
    for (int i = 1; i <= steps; ++i) {
        // With 3 steps k is 1/3, 2/3 and 1, so the last drag already reaches the full offset and
        // the release happens at the same point. The gesture takes 5 frames.
        const float k = static_cast<float>(i) / static_cast<float>(steps);
        Step(static_cast<int>(InputKind::PointerDrag), ScreenOf(start + Vec3{offset.x * k, offset.y * k, 0}));
    }
    Step(static_cast<int>(InputKind::PointerUp), ScreenOf(start + Vec3{offset.x, offset.y, 0}));
}

void BoardDriver::Swipe(const GridCell& from, const GridCell& to, int dragSteps) {
    const Vec3 d = to.GetPosition() - from.GetPosition();
    DragBy(from, {d.x, d.y}, dragSteps);
}

void BoardDriver::Tap(const GridCell& cell) {
    const Vec2 at = ScreenOf(cell.GetPosition());
    Step(static_cast<int>(InputKind::PointerDown), at);
    Step(static_cast<int>(InputKind::PointerUp), at);
}

void BoardDriver::Click(const UiElement& control) {
    Canvas::ArrangeAll(); // a headless run does not draw, which would have laid the lists out
    // The centre is read after the layout above, since an earlier rectangle could be out of date.
    const Vec2 at = ScreenOfCanvas(control.CanvasRect().Center());
    Step(static_cast<int>(InputKind::PointerDown), at);
    Step(static_cast<int>(InputKind::PointerUp), at);
}

void BoardDriver::DragCanvas(Vec2 from, Vec2 to, int dragSteps) {
    Step(static_cast<int>(InputKind::PointerDown), ScreenOfCanvas(from));
    const int steps = dragSteps < 1 ? 1 : dragSteps;
    for (int i = 1; i <= steps; ++i) {
        // The same even spacing as in DragBy: 4 steps give 0.25, 0.5, 0.75 and 1.
        const float k = static_cast<float>(i) / static_cast<float>(steps);
        Step(static_cast<int>(InputKind::PointerDrag), ScreenOfCanvas(from + (to - from) * k));
    }
    Step(static_cast<int>(InputKind::PointerUp), ScreenOfCanvas(to));
}
